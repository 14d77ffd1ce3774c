// The income statement (TVornDPConsultaDRE, created by name as the menu does) of one company for 2024 with
// the comparative period 2023 and cost-centre rows: a plan of 300 lines (10 totals of 29 lines each), 2,000
// analytic result accounts related to its lines, 200 cost centres and VORN_BENCH_ROWS cost-centre lines
// (1,000,000 by default: two per entry, entries spread over 2023 and 2024); in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - dre: the consultation as a user runs it (the statement generator for both periods, the lines picked,
//   signed and merged, the cost-centre sums of both periods, levels, bands, document);
// - dre [bare]: one grouped query of both periods' statement lines over the stored monthly balances, every
//   figure signed as the consultation shows it, plus one grouped query of the cost-centre sums of both
//   periods per account (of the entry types the consultation counts).
// Nothing is written, so every pass reads the same data. Target: within 1.5x. The program prints whether both
// sides gave the same lines and cost-centre figures.

#include "bench/ProcessoEmpresaBench.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using fw::Decimal;

constexpr int kDreTotais = 10;
constexpr int kDreLinhasPorTotal = 29; // 10 + 10 x 29 = 300 lines
constexpr int kDreContasPorGrupo = 1'000;
constexpr int kDreCentrosPorGrupo = 100;
constexpr std::size_t kDreLinhasCentro = 1'000'000;

// What a side gave: every statement line's two figures and the cost-centre rows' count and sums (of sizes,
// and weighted by line or centre, so that a figure on the wrong row shows).
struct ResultadoDre {
    // (S/A, classification, line or account) -> (current, previous)
    std::map<std::tuple<std::string, std::string, std::string>, std::pair<Decimal, Decimal>> linhas;
    std::size_t centros = 0;
    Decimal centrosAtual, centrosAnterior, centrosPonderado;

    void Centro(std::int64_t centro, const Decimal& atual, const Decimal& anterior) {
        ++centros;
        centrosAtual += atual.Abs();
        centrosAnterior += anterior.Abs();
        centrosPonderado += Decimal(centro) * (atual + anterior);
    }

    std::string Texto() const {
        Decimal atual, anterior, ponderado;
        int i = 0;
        for (const auto& [chave, v] : linhas) {
            atual += v.first.Abs();
            anterior += v.second.Abs();
            ponderado += Decimal(++i) * (v.first - v.second);
        }
        return fmt::format("{} lines {} / {} (weighted {}); {} cost-centre rows {} / {} (weighted {})",
                           linhas.size(), atual.ToStringBR(2, false), anterior.ToStringBR(2, false),
                           ponderado.ToStringBR(2, false), centros, centrosAtual.ToStringBR(2, false),
                           centrosAnterior.ToStringBR(2, false), centrosPonderado.ToStringBR(2, false));
    }
};

std::string& TextoResultadoDre() {
    static std::string texto;
    return texto;
}

std::string TextoCampoDre(const fw::TnField* f) {
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

Decimal ValorCampoDre(const fw::TnField* f) {
    return f == nullptr || f->IsNull() ? Decimal() : f->AsDecimal();
}

// Line "tt" (totals, nature -1 for the first half, 1 after) and "tt.ll" under it; line codes 1..300.
void CriarPlanoDre(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
                      "(1, 'DRE', '99.99', 1)");
    auto linha = con.Preparar(
        "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE, "
        "FORMULACONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, "
        "IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (1, :pConta, 1, :pClassif, :pDescr, 1, "
        "'', :pNatureza, 2, 1, 1, 1, '0', '0')");
    int codigo = 0;
    for (int t = 1; t <= kDreTotais; ++t) {
        const int natureza = t <= kDreTotais / 2 ? -1 : 1;
        const auto total = fmt::format("{:02}", t);
        linha->BindTodos({++codigo, total, "Total " + total, natureza});
        linha->Executar();
        for (int l = 1; l <= kDreLinhasPorTotal; ++l) {
            const auto classif = fmt::format("{}.{:02}", total, l);
            linha->BindTodos({++codigo, classif, "Linha " + classif, natureza});
            linha->Executar();
        }
    }
}

// The line code of the n-th (0-based) line under a total.
int LinhaAnaliticaDre(int n) {
    const int t = n / kDreLinhasPorTotal;
    return t * (kDreLinhasPorTotal + 1) + 2 + n % kDreLinhasPorTotal;
}

// Groups 3 (revenue, credit) and 4 (expense, debit): titles 3 and 4, analytic accounts 30001.. ("3.0001")
// and 40001.. ("4.0001"), account j of the 2,000 related to line j % 290.
void CriarPlanoContasDre(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "NATURGRUPO4, MASCGRUPO3, MASCGRUPO4, CODIGODRE) VALUES (1, 1, -1, -1, 1, '9.9999', "
                      "'9.9999', 1)");
    auto conta = con.Preparar(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
        "TIPOCONTACALC, "
        "TIPOCONTROLECONTABIL, NATURSALDO, CODIGODRE, CONTADRE) VALUES (1, :c, :k, :t, :d, 0, 'LN', :n, "
        ":pDre, :pLinha)");
    int j = 0;
    for (int grupo : {3, 4}) {
        const int natureza = grupo == 3 ? -1 : 1;
        conta->BindTodos({grupo, std::to_string(grupo), 1, fmt::format("Grupo {}", grupo), natureza,
                          fw::Variant(), fw::Variant()});
        conta->Executar();
        for (int c = 1; c <= kDreContasPorGrupo; ++c, ++j) {
            const auto classif = fmt::format("{}.{:04}", grupo, c);
            conta->BindTodos({grupo * 10000 + c, classif, 2, "Conta " + classif, natureza, 1,
                              LinhaAnaliticaDre(j % (kDreTotais * kDreLinhasPorTotal))});
            conta->Executar();
        }
    }
}

void PreencherDre(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    CriarPlanoDre(con);
    CriarPlanoContasDre(con);
    bench::CriarCentrosBench(con, kDreCentrosPorGrupo);
    const auto entradas = static_cast<std::int64_t>(bench::LinhasPedidas(kDreLinhasCentro) / 2);
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = entradas,
                                  .estab = "1",
                                  .dias = "(I % 731) - 365",
                                  .debito = fmt::format("40001 + I % {}", kDreContasPorGrupo),
                                  .credito = fmt::format("30001 + (I * 7) % {}", kDreContasPorGrupo),
                                  .historico = "1"});
    // The debit side's centre among 101..200, the credit side's among 201..300, each account in many.
    con.ExecuteDirect(fmt::format(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 101 + (CHAVELCTOCTB / 1000) % "
        "{0}, "
        "CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 UNION ALL SELECT "
        "CODIGOEMPRESA, CHAVELCTOCTB, -1, 201 + (CHAVELCTOCTB / 1000 * 3) % {0}, CONTACTBCRED, DATALCTOCTB, "
        "VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1",
        kDreCentrosPorGrupo));
}

const std::vector<std::pair<std::string, std::string>> kParametrosDre{
    {"pCodigoEmpresa", "1"},
    {"pDataInicial", "01/01/2024"},
    {"pDataFinal", "31/12/2024"},
    {"pIncluirPeriodoAnterior", "1"},
    {"pDataInicialPeriodoAnterior", "01/01/2023"},
    {"pDataFinalPeriodoAnterior", "31/12/2023"},
    {"pTipoSaldo", "0"},
    {"pGerarCentroCusto", "1"}};

void ConsultarDre(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPConsultaDRE");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos(kParametrosDre);
    p.Executar();
    // A company that fails leaves its error on the message tree and an empty result.
    if (p.GetMsgTreeLista().Quantidade(fw::TipoMensagem::Erro) > 0)
        throw std::runtime_error(p.GetMsgTreeLista().ParaTexto());
    using ListaCds = std::vector<std::pair<int, fw::TnClientDataSet*>>;
    ResultadoDre r;
    // Each field found once per company, as a reader of the result does: the bare side reads its columns
    // by position.
    for (const auto& [empresa, ds] : p.GetObjeto<ListaCds>("LstCds")) {
        const auto* fAtual = ds->FindField("SALDOATUAL");
        const auto* fAnterior = ds->FindField("SALDOANTERIOR");
        const auto* fTipo = ds->FindField("TIPOCLASSIFDREAS");
        const auto* fClassif = ds->FindField("CLASSIFCONTADRE");
        const auto* fConta = ds->FindField("CONTADRE");
        const auto& fCentro = ds->FieldByName("CODIGOCENTROCUSTO");
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const auto atual = ValorCampoDre(fAtual);
            const auto anterior = ValorCampoDre(fAnterior);
            if (fCentro.IsNull())
                r.linhas[{TextoCampoDre(fTipo), TextoCampoDre(fClassif), TextoCampoDre(fConta)}] = {atual,
                                                                                                    anterior};
            else
                r.Centro(fCentro.AsInt64(), atual, anterior);
        }
    }
    TextoResultadoDre() = r.Texto();
}

// Both periods' statement lines in one grouped query over the stored monthly balances: each related
// account's movement (debit less credit, by its group's nature), signed from the account's nature to its
// line's, one level below its line ("tt.ll.001": the plan's mask has two levels); each line the sum of the
// accounts under it ("tt.ll" and its total "tt" share every line's nature here); every figure then signed by
// its line's nature as the consultation shows it.
constexpr const char* kSqlBareDre =
    "WITH MOV AS (SELECT CONTACTB, SUM(CASE WHEN DATASALDO >= '2024-01-01' THEN VALORDEB - VALORCRED ELSE 0 "
    "END) AS ATUAL, SUM(CASE WHEN DATASALDO < '2024-01-01' THEN VALORDEB - VALORCRED ELSE 0 END) AS ANTERIOR "
    "FROM SALDOCTBMENSAL WHERE CODIGOEMPRESA = 1 AND DATASALDO BETWEEN '2023-01-01' AND '2024-12-31' AND "
    "TIPOLANCAMENTO IN ('LN', 'LS') GROUP BY CONTACTB), "
    "NAT AS (SELECT PE.CONTACTB, DR.CLASSIFCONTADRE AS CL, DR.NATUREZACONTADRE AS NL, PE.NATURSALDO AS NS, "
    "CASE substr(PE.CLASSIFCONTA, 1, 1) WHEN '1' THEN CFG.NATURGRUPO1 WHEN '2' THEN CFG.NATURGRUPO2 WHEN '3' "
    "THEN CFG.NATURGRUPO3 ELSE CFG.NATURGRUPO4 END AS NG, COALESCE(MOV.ATUAL, 0) AS ATUAL, "
    "COALESCE(MOV.ANTERIOR, 0) AS ANTERIOR FROM PLANOESPEC PE JOIN CFGPLANOESPEC CFG ON CFG.CODIGOEMPRESA = "
    "PE.CODIGOEMPRESA AND CFG.CODIGODRE = PE.CODIGODRE JOIN DRE DR ON DR.CODIGODRE = PE.CODIGODRE AND "
    "DR.CONTADRE = PE.CONTADRE LEFT JOIN MOV ON MOV.CONTACTB = PE.CONTACTB WHERE PE.CODIGOEMPRESA = 1), "
    "CTA AS (SELECT CONTACTB, CL, NL, NG * CASE WHEN NG = NS THEN 1 ELSE -1 END * CASE WHEN NS = NL THEN 1 "
    "ELSE -1 END AS SG, ATUAL, ANTERIOR FROM NAT), "
    "ANC AS (SELECT CL AS TITULO, NL, SG, ATUAL, ANTERIOR FROM CTA UNION ALL SELECT substr(CL, 1, 2), NL, "
    "SG, "
    "ATUAL, ANTERIOR FROM CTA) "
    "SELECT 'A', CL || '.001', CONTACTB, -NL * SG * ATUAL, -NL * SG * ANTERIOR FROM CTA UNION ALL "
    "SELECT 'S', L.CLASSIFCONTADRE, L.CONTADRE, -L.NATUREZACONTADRE * COALESCE(SUM(CASE WHEN ANC.NL = "
    "L.NATUREZACONTADRE THEN 1 ELSE -1 END * ANC.SG * ANC.ATUAL), 0), -L.NATUREZACONTADRE * "
    "COALESCE(SUM(CASE WHEN ANC.NL = L.NATUREZACONTADRE THEN 1 ELSE -1 END * ANC.SG * ANC.ANTERIOR), 0) FROM "
    "DRE L LEFT JOIN ANC ON ANC.TITULO = L.CLASSIFCONTADRE WHERE L.CODIGODRE = 1 GROUP BY L.CLASSIFCONTADRE, "
    "L.CONTADRE, L.NATUREZACONTADRE";

Decimal DecimalBareDre(const fw::Variant& v) {
    return v.IsNull() ? Decimal() : v.AsDecimal();
}

void ConsultarBareDre(bench::BancoProcesso& b) {
    ResultadoDre r;
    const auto linhas = b.Con().ExecuteQuery(kSqlBareDre);
    for (const auto& l : linhas->Linhas())
        r.linhas[{l[0].AsString(), l[1].AsString(), l[2].AsString()}] = {DecimalBareDre(l[3]),
                                                                         DecimalBareDre(l[4])};
    const auto rs = fw::ExecutarSQL(
        b.Con(),
        "SELECT LG.CODIGOCENTROCUSTO, SUM(CASE WHEN LG.DATALCTOCTB < :pIni THEN 0 WHEN LG.NATURLCTOCTB = -1 "
        "THEN LG.VALORLCTOGER ELSE -LG.VALORLCTOGER END), SUM(CASE WHEN LG.DATALCTOCTB >= :pIni2 THEN 0 WHEN "
        "LG.NATURLCTOCTB = -1 THEN LG.VALORLCTOGER ELSE -LG.VALORLCTOGER END) FROM LCTOGER LG JOIN LCTOCTB "
        "LC "
        "ON LC.CODIGOEMPRESA = LG.CODIGOEMPRESA AND LC.CHAVELCTOCTB = LG.CHAVELCTOCTB WHERE LG.CODIGOEMPRESA "
        "= 1 AND LG.DATALCTOCTB BETWEEN :pDe AND :pAte AND COALESCE(LC.CODIGOORIGLCTOCTB, ' ') <> 'ZZ' "
        "AND LC.TIPOLANCAMENTO IN ('LN', 'LS') GROUP BY LG.CONTACTB, LG.CODIGOCENTROCUSTO",
        {fw::Data(2024, 1, 1), fw::Data(2024, 1, 1), fw::Data(2023, 1, 1), fw::Data(2024, 12, 31)});
    for (const auto& l : rs->Linhas())
        r.Centro(l[0].AsInt64(), DecimalBareDre(l[1]), DecimalBareDre(l[2]));
    TextoResultadoDre() = r.Texto();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_consulta_dre",
                                           .operacao = "dre",
                                           .titulo = "income statement with cost centres and comparative",
                                           .igual = "same lines and cost-centre figures",
                                           .alvo = 1.5,
                                           .preencher = PreencherDre,
                                           .motor = ConsultarDre,
                                           .bare = ConsultarBareDre,
                                           .estado = [](fw::Conexao&) { return TextoResultadoDre(); }},
                                          argc, argv);
}
