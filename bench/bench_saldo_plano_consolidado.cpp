// The consolidated balances of a business group (TVornDPGerarSaldoPlanoConsolidado, created by name as its
// callers do): 10 members with 3,000-account charts (titles on two levels) linked into a 1,500-account group
// chart, a year of monthly stored balances per member account, 12 monthly slots with detail per company
// (about 200,000 rows), in a SQLite file:
//
// - 10 members: the whole run;
// - 10 members [bare]: the member engines run alone (the same parameters the pipeline gives them) plus one
//   grouped query that applies the links and percentages to the same balances;
// - 1 member: the run for one member, for the growth from 1 to 10.
// Target: within 1.5x of the bare side and a growth close to linear. The debits and credits of every analytic
// group account and month are compared with the grouped query outside the timing; the peak memory of the
// 10-member run is printed.

#include "bench/ApoioBench.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace bench;

constexpr int kMembros = 10;
constexpr int kGrupos = 5;
constexpr int kSubgrupos = 10;
constexpr int kContasMembro = 3'000;
constexpr int kContasGrupo = 1'500;
constexpr int kPlano = 1;
constexpr int kGrupo = 1;

using Totais = std::map<std::pair<std::int64_t, std::string>, std::pair<fw::Decimal, fw::Decimal>>;

struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t linhas = 0;
    Totais consolidado;
    Totais bare;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// Titles "g" and "g.ss", analytic accounts "g.ss.nnnn" spread over the second-level titles; codes from 1.
template <class Gravar> void GerarPlano(int contas, Gravar gravar) {
    std::int64_t codigo = 1;
    std::vector<std::string> titulos;
    for (int g = 1; g <= kGrupos; ++g) {
        gravar(codigo++, 1, std::to_string(g));
        for (int s = 1; s <= kSubgrupos; ++s) {
            titulos.push_back(fmt::format("{}.{:02}", g, s));
            gravar(codigo++, 1, titulos.back());
        }
    }
    for (int a = 0; codigo <= contas; ++a)
        gravar(codigo++, 2, fmt::format("{}.{:04}", titulos[a % titulos.size()], a / titulos.size() + 1));
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "consolidado.db").string()));
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const auto& t : fw::RegistroEsquema::Instancia().Tabelas()) {
        auto semGatilhos = t;
        semGatilhos.gatilhos.clear(); // the balances are written directly
        tabelas.push_back(std::move(semGatilhos));
    }
    fw::GarantirEsquema(con, tabelas);
    con.StartTransaction();
    auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                     "DESCRCONTA, NATURSALDO, TIPOCONTROLECONTABIL) VALUES (:e, :c, :t, :k, :d, 1, 'LN')");
    auto ligacao =
        con.Preparar("INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
                     "CODIGOCONTAGRUPOEMP) VALUES (:e, :c, 1, :g)");
    // The group, its chart and its relation first: the members' links refer to them.
    con.ExecuteDirect("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, "
                      "MASCCLASSIFPLANO) VALUES (1, 'Grupo', '9.99.9999')");
    con.ExecuteDirect(
        "INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, CODIGOPLANOGRUPOEMP) "
        "VALUES (1, 'Grupo', 1)");
    auto grupo =
        con.Preparar("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                     "CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, :c, :k, :d, :t)");
    GerarPlano(kContasGrupo, [&](std::int64_t c, int tipo, const std::string& classif) {
        grupo->Bind("c", fw::Variant(c));
        grupo->Bind("k", fw::Variant(classif));
        grupo->Bind("d", fw::Variant("Grupo " + classif));
        grupo->Bind("t", fw::Variant(tipo));
        grupo->Executar();
    });
    for (int e = 1; e <= kMembros; ++e) {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Membro')", {e});
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1)", {e});
        con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                          "NATURGRUPO4, NATURGRUPO5) VALUES (:e, 1, -1, -1, 1, 1)",
                          {e});
        con.ExecuteDirect(
            "INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, "
            "TIPOEMPRESA, PERCENTPARTICIPACAO) VALUES (1, :e, '2020-01-01', :t, 100)",
            {e, e == 1 ? 0 : 1});
        GerarPlano(kContasMembro, [&](std::int64_t c, int tipo, const std::string& classif) {
            conta->Bind("e", fw::Variant(e));
            conta->Bind("c", fw::Variant(c));
            conta->Bind("t", fw::Variant(tipo));
            conta->Bind("k", fw::Variant(classif));
            conta->Bind("d", fw::Variant("Conta " + classif));
            conta->Executar();
            if (tipo != 2) return;
            // Two member accounts on each analytic group account, the group's analytic codes from 56 on.
            ligacao->Bind("e", fw::Variant(e));
            ligacao->Bind("c", fw::Variant(c));
            ligacao->Bind("g", fw::Variant(static_cast<long long>(56 + (c - 56) % (kContasGrupo - 55))));
            ligacao->Executar();
        });
    }
    // Each analytic member account moves in every month of 2024.
    con.ExecuteDirect(
        "WITH RECURSIVE M(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM M WHERE N < 12) "
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) SELECT P.CODIGOEMPRESA, 1, P.CONTACTB, date('2024-01-01', '+' || (M.N - 1) "
        "|| ' months'), 'LN', (P.CONTACTB * M.N) % 9973 / 100.0, (P.CONTACTB + M.N) % 7919 / 100.0 FROM "
        "PLANOESPEC P CROSS JOIN M WHERE P.TIPOCONTA = 2");
    con.Commit();
}

// The whole run; `empresas` filters the members ("" for all).
std::size_t Consolidar(const std::string& empresas, Totais* totais) {
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoPlanoConsolidado");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pGrupoEmpresarial", std::to_string(kGrupo)},
                     {"pCodigoEmpresa", empresas},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pTipoAgruparData", "2"},
                     {"pDetalharPorEmpresa", "1"}});
    p.Executar();
    std::size_t linhas = 0;
    for (const auto& [codigo, ds] :
         p.GetObjeto<std::map<int, std::unique_ptr<fw::TnClientDataSet>>>("LstPlanoConsolidado")) {
        linhas += static_cast<std::size_t>(ds->RecordCount());
        if (codigo != 0 || !totais) continue;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName("TipoConta").AsInteger() == 2)
                (*totais)[{ds->FieldByName("CodigoConta").Value().AsInt64(),
                           ds->FieldByName("DataSaldo").AsData().ToISO()}] = {
                    ds->FieldByName("Debito").AsDecimal(), ds->FieldByName("Credito").AsDecimal()};
    }
    fw::DestruirDMDefinitivo(dm);
    return linhas;
}

void Bare(Totais* totais) {
    for (int e = 1; e <= kMembros; ++e) {
        auto dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
        auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        motor.LimparParamsINI();
        motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(e)},
                             {"pDataInicial", "01/01/2024"},
                             {"pDataFinal", "31/12/2024"},
                             {"pTipoAgruparData", "2"},
                             {"pTotalizarSintetica", "0"},
                             {"pConsiderarFiltroLctoCtb", "1"}});
        motor.Executar();
        fw::DestruirDMDefinitivo(dm);
    }
    const auto rs = fw::ExecutarSQLRO(
        Ctx().sessao->GetConexao(),
        "SELECT R.CODIGOCONTAGRUPOEMP, S.DATASALDO, SUM(S.VALORDEB * D.PERCENTPARTICIPACAO / 100), "
        "SUM(S.VALORCRED * D.PERCENTPARTICIPACAO / 100) FROM SALDOCTBMENSAL S JOIN RELACAOEMPCONSOLIDADASDET "
        "D ON "
        "D.CODIGOEMPRESA = S.CODIGOEMPRESA AND D.CODIGORELACAOEMP = 1 JOIN PLANOGRUPOEMPRELACESPEC R ON "
        "R.CODIGOEMPRESA = S.CODIGOEMPRESA AND R.CONTACTB = S.CONTACTB AND R.CODIGOPLANOGRUPOEMP = 1 WHERE "
        "S.DATASALDO BETWEEN '2024-01-01' AND '2024-12-31' GROUP BY R.CODIGOCONTAGRUPOEMP, S.DATASALDO");
    if (!totais) return;
    for (const auto& l : rs->Linhas())
        (*totais)[{l[0].AsInt64(), l[1].AsData().ToISO()}] = {l[2].AsDecimal().Rescale(2),
                                                              l[3].AsDecimal().Rescale(2)};
}

void Imprimir(const Coletor& coletor) {
    auto& ctx = Ctx();
    ImprimirContraBare(coletor, fmt::format("sqlite ({} rows)", ctx.linhas), {"10 members"}, 1.5);
    const auto um = coletor.Ms("1 member");
    const auto dez = coletor.Ms("10 members");
    if (um && dez) fmt::print("growth from 1 to 10 members: {:.2f}x (linear: 10x)\n", *dez / *um);
    std::size_t diferentes = 0;
    for (const auto& [chave, valores] : ctx.bare) {
        const auto it = ctx.consolidado.find(chave);
        if (it == ctx.consolidado.end() || it->second != valores) ++diferentes;
    }
    fmt::print("group accounts and months compared: {}, different: {}\n", ctx.bare.size(), diferentes);
    if (const auto it = MemoriasMedidas().find("10 members"); it != MemoriasMedidas().end())
        fmt::print("peak memory of the 10-member run: {:.0f} MB ({:.0f} MB above its start)\n",
                   it->second.picoRssMb, it->second.acimaDoInicioMb);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Preparar();
    fw::EscopoSessao escopo(*Ctx().sessao);
    auto& ctx = Ctx();
    Registrar(
        "10 members", [] { Consolidar("", nullptr); }, [&ctx] { ctx.linhas = Consolidar("", nullptr); }, true,
        [&ctx] { Consolidar("", &ctx.consolidado); });
    Registrar(
        "10 members [bare]", [] { Bare(nullptr); }, [] { Bare(nullptr); }, false,
        [&ctx] { Bare(&ctx.bare); });
    Registrar(
        "1 member", [] { Consolidar("1", nullptr); }, [] { Consolidar("1", nullptr); });
    RodarEImprimir(Imprimir);
    ctx.sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_saldo_plano_consolidado", argc, argv, Rodar);
}
