// The accounting audit, in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - `<db> audit 1000000 entries`: `TVornDPAuditoriaContabil` run by name with the entry checks that read
//   every entry of the year (1 synthetic accounts, 2 cost-centre split differences, 7 synthetic cost centres,
//   8 lines on accounts that are not split, 17 transaction dates, 19 transaction debit/credit differences)
//   over a company of 1,000,000 entries of 2024 and 400,000 cost-centre lines with 5,000 accounts, against
//   `[bare]`: the grouped queries that give the same findings, counted; both sides must count the same
//   findings;
// - `<db> all 30 checks 1000000 entries`: the same company audited with every code, 1 to 30 (no bare
//   counterpart: the figure of the whole audit);
// - the same at a tenth (a company of 100,000 entries and 40,000 lines), for the growth.
//
// Planted: one entry in a thousand debits a synthetic account; one split entry in 5,000 is 0,01 short on
// its debit side (a finding of checks 2 and 19), one in 8,000 has a line on a synthetic cost centre; one
// entry in 30,000 has a credit line on an account that is not split; one entry in 10,007 is numbered into the
// transaction of the entry before it, a day earlier.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/base/Arquivos.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <memory>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr int kEmpresaAuditoriaGrande = 3001;
constexpr int kEmpresaAuditoriaPequena = 3002;
// Account groups "1.01" .. "1.49" under "1"; the analytic accounts spread over them, 101 in each.
constexpr int kGruposAuditoria = 49;
constexpr int kAnaliticasAuditoria = 4950;
constexpr const char* kChecagensComparadas = "1;2;7;8;17;19";

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> estados;
};

struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
    std::size_t entradas = 0;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

int EmpresaAuditada(std::size_t entradas) {
    return entradas == Ctx().entradas ? kEmpresaAuditoriaGrande : kEmpresaAuditoriaPequena;
}

// The company, its 5,000 accounts, two analytic cost centres and the split of group "1.01".
void PreencherEmpresaAuditoria(fw::Conexao& con, int empresa) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                      {empresa, fmt::format("Empresa {}", empresa)});
    con.ExecuteDirect(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, "
        ":n, :a)",
        {empresa, fmt::format("Matriz {}", empresa), fmt::format("M{}", empresa)});
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, UTILLOTE) VALUES (:e, '2024-01-01', "
                      "'2024-12-31', '1', '2024-01-01', '0')",
                      {empresa});
    const auto conta = [&con, empresa](int codigo, int tipo, const std::string& classif) {
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (:e, :c, :t, :cl, :d)",
            {empresa, codigo, tipo, classif, fmt::format("Conta {}", codigo)});
    };
    conta(1, 1, "1");
    for (int g = 1; g <= kGruposAuditoria; ++g)
        conta(1000 + g, 1, fmt::format("1.{:02d}", g));
    // Analytic account a is 10000 + a, in group 1 + a % 49: those of a multiple of 49 are in "1.01".
    for (int a = 0; a < kAnaliticasAuditoria; ++a)
        conta(10000 + a, 2, fmt::format("1.{:02d}.{:03d}", 1 + a % kGruposAuditoria, a / kGruposAuditoria));
    con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (:e, 1001)", {empresa});
    std::string colunas = "CODIGOEMPRESA", valores = std::to_string(empresa);
    for (int n = 1; n <= 9; ++n) {
        colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
        valores += fmt::format(", '999', {}", n % 2 == 1 ? 1 : -1);
    }
    con.ExecuteDirect(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores));
    for (const auto& [centro, tipo] : {std::pair{100, 1}, std::pair{101, 2}, std::pair{102, 2}})
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:e, :c, :t, :cl, 'Centro')",
                          {empresa, centro, tipo, std::to_string(centro)});
}

// `quantos` entries of 2024; one in five debits a split account of "1.01" and has its two cost-centre lines
// (one in 8,000 of those its first line on the synthetic cost centre); one in 30,000 splits its credit, on
// an account that is not split.
void PreencherLancamentosAuditoria(fw::Conexao& con, bool pg, int empresa, std::size_t quantos) {
    const auto data = pg ? std::string("DATE '2024-01-01' + (I % 366)")
                         : std::string("date('2024-01-01', (I % 366) || ' days')");
    fw::ExecutarSQLDireto(
        con, fmt::format(
                 "WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                 "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, "
                 "TRANSCTB) SELECT {1}, I + 1, 1, {2}, "
                 "CASE WHEN I % 1000 = 999 THEN 1001 + I % 49 WHEN I % 5 = 0 THEN 10000 + 49 * (I % 101) "
                 "ELSE 10000 + 49 * (I % 101) + 1 + I % 48 END, 10000 + 49 * (I % 101) + 1 + (I + 7) % 48, "
                 "(100 + I % 99991) / 100.0, 'LN', 1, 'Nota ' || I, 'LC', "
                 "CASE WHEN I % 10007 = 10006 THEN I ELSE I + 1 END FROM SEQ",
                 quantos, empresa, data));
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, CASE WHEN (CHAVELCTOCTB - 1) % "
        "40000 = 0 THEN 100 ELSE 101 END, CONTACTBDEB, DATALCTOCTB, "
        "((100 + (CHAVELCTOCTB - 1) % 99991) / 2) / 100.0 FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND "
        "(CHAVELCTOCTB - 1) % 5 = 0 AND (CHAVELCTOCTB - 1) % 1000 <> 999 UNION ALL SELECT CODIGOEMPRESA, "
        "CHAVELCTOCTB, 1, 102, CONTACTBDEB, DATALCTOCTB, (100 + (CHAVELCTOCTB - 1) % 99991 - (100 + "
        "(CHAVELCTOCTB - 1) % 99991) / 2 - CASE WHEN (CHAVELCTOCTB - 1) % 25000 = 0 THEN 1 ELSE 0 END) / "
        "100.0 FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND (CHAVELCTOCTB - 1) % 5 = 0 AND (CHAVELCTOCTB - "
        "1) % 1000 <> 999 UNION ALL SELECT CODIGOEMPRESA, CHAVELCTOCTB, -1, 101, CONTACTBCRED, DATALCTOCTB, "
        "VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND (CHAVELCTOCTB - 1) % 30000 = 1",
        {empresa});
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.entradas = LinhasPedidas(1'000'000);
    fw::DefinirPastaDados(ctx.pasta.Caminho());
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "auditoria_contabil");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        b->sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        b->sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con);
        fw::PreencherDemoIrmaos(con);
        fw::Transacao t(con);
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Nota', 0)");
        for (const auto& [empresa, quantos] : {std::pair{kEmpresaAuditoriaGrande, ctx.entradas},
                                               std::pair{kEmpresaAuditoriaPequena, ctx.entradas / 10}}) {
            PreencherEmpresaAuditoria(con, empresa);
            PreencherLancamentosAuditoria(con, b->esquema.has_value(), empresa, quantos);
        }
        t.Confirmar();
        con.ExecuteDirect("ANALYZE");
    }
}

// ---- Product ----

// The audit run by name as the menu runs it; the findings (detail rows) it listed.
std::size_t Auditar(Base& b, std::size_t entradas, const std::string& codigos) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPAuditoriaContabil");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", std::to_string(EmpresaAuditada(entradas))},
                     {"pAuditoria", codigos},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pCodigoPlanoRefer", "1"}});
    p.Executar();
    auto& ds = p.Resultado("cdsAuditoria");
    std::size_t achados = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("Titulo").AsInteger() == 2) ++achados;
    return achados;
}

std::string TodosOsCodigosAuditoria() {
    std::string codigos;
    for (int c = 1; c <= 30; ++c)
        codigos += (c > 1 ? ";" : "") + std::to_string(c);
    return codigos;
}

// ---- Bare ----

constexpr const char* kPeriodoBare = " AND L.DATALCTOCTB BETWEEN :i AND :f";

// Entries on a synthetic account, each side apart (check 1).
std::string SqlSinteticasBare(const char* coluna) {
    return fmt::format(
        "SELECT COUNT(*) FROM LCTOCTB L JOIN PLANOESPEC P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA "
        "AND P.CONTACTB = L.{} WHERE L.CODIGOEMPRESA = :e{} AND P.TIPOCONTA = 1",
        coluna, kPeriodoBare);
}

// Sides on a split account whose cost-centre lines do not add up to the entry (check 2).
std::string SqlRateioBare(const char* coluna, int natureza) {
    return fmt::format(
        "SELECT COUNT(*) FROM LCTOCTB L JOIN PLANOESPEC P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
        "P.CONTACTB "
        "= L.{0} LEFT JOIN (SELECT CHAVELCTOCTB, SUM(VALORLCTOGER) TOTAL FROM LCTOGER WHERE CODIGOEMPRESA = "
        ":e AND NATURLCTOCTB = {1} GROUP BY CHAVELCTOCTB) G ON G.CHAVELCTOCTB = L.CHAVELCTOCTB WHERE "
        "L.CODIGOEMPRESA = :e{2} AND (L.CODIGOORIGLCTOCTB IS NULL OR L.CODIGOORIGLCTOCTB <> 'ZZ') AND EXISTS "
        "(SELECT 1 FROM PLESPECCENCUS S JOIN PLANOESPEC PS ON PS.CODIGOEMPRESA = S.CODIGOEMPRESA AND "
        "PS.CONTACTB = S.CONTACTB WHERE S.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CLASSIFCONTA LIKE "
        "PS.CLASSIFCONTA || '%') AND ABS(L.VALORLCTOCTB - COALESCE(G.TOTAL, 0)) >= 0.005",
        coluna, natureza, kPeriodoBare);
}

// Entry sides with a line on a synthetic cost centre (check 7).
std::string SqlCentroSinteticoBare() {
    return fmt::format(
        "SELECT COUNT(*) FROM (SELECT DISTINCT LG.CHAVELCTOCTB, LG.NATURLCTOCTB FROM LCTOGER LG JOIN "
        "CENTROCUSTO C ON C.CODIGOEMPRESA = LG.CODIGOEMPRESA AND C.CODIGOCENTROCUSTO = "
        "LG.CODIGOCENTROCUSTO JOIN LCTOCTB L ON L.CODIGOEMPRESA = LG.CODIGOEMPRESA AND "
        "L.CHAVELCTOCTB = LG.CHAVELCTOCTB WHERE C.TIPOCENTROCUSTO = 1 AND LG.CODIGOEMPRESA = "
        ":e{}) X",
        kPeriodoBare);
}

// Sides with cost-centre lines on an account that is not split (check 8).
std::string SqlSemDistribuicaoBare(const char* coluna, int natureza) {
    return fmt::format(
        "SELECT COUNT(*) FROM LCTOCTB L JOIN (SELECT CHAVELCTOCTB FROM LCTOGER WHERE CODIGOEMPRESA = :e AND "
        "NATURLCTOCTB = {1} GROUP BY CHAVELCTOCTB) G ON G.CHAVELCTOCTB = L.CHAVELCTOCTB LEFT JOIN PLANOESPEC "
        "P "
        "ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CONTACTB = L.{0} WHERE L.CODIGOEMPRESA = :e{2} AND NOT "
        "EXISTS (SELECT 1 FROM PLESPECCENCUS S JOIN PLANOESPEC PS ON PS.CODIGOEMPRESA = S.CODIGOEMPRESA AND "
        "PS.CONTACTB = S.CONTACTB WHERE S.CODIGOEMPRESA = L.CODIGOEMPRESA AND COALESCE(P.CLASSIFCONTA, '') "
        "LIKE PS.CLASSIFCONTA || '%')",
        coluna, natureza, kPeriodoBare);
}

constexpr const char* kFiltroTransacaoBare =
    "{0}.CODIGOEMPRESA = :e AND {0}.TRANSCTB IS NOT NULL AND ({0}.CONTACTBDEB IS NOT NULL OR "
    "{0}.CONTACTBCRED IS NOT NULL) AND {0}.DATALCTOCTB BETWEEN :i AND :f AND {0}.TIPOLANCAMENTO IN ('LN', "
    "'LS')";

// Entries dated after the first entry of their transaction (check 17).
std::string SqlDataTransacaoBare() {
    return fmt::format(
        "SELECT COUNT(*) FROM LCTOCTB L JOIN (SELECT T.TRANSCTB, MIN(T.DATALCTOCTB) D FROM LCTOCTB "
        "T WHERE {} GROUP BY T.TRANSCTB) M ON M.TRANSCTB = L.TRANSCTB WHERE {} AND "
        "L.DATALCTOCTB > M.D",
        fmt::format(kFiltroTransacaoBare, "T"), fmt::format(kFiltroTransacaoBare, "L"));
}

// Transactions whose debits and credits (a side on a split account by its lines) differ (check 19).
std::string SqlDiferencaTransacaoBare() {
    const auto metade = [](const char* coluna, bool debito) {
        const std::string valor = "COALESCE(G.TOTAL, L.VALORLCTOCTB)";
        return fmt::format(
            "SELECT L.TRANSCTB, {1} DEB, {2} CRED FROM LCTOCTB L LEFT JOIN (SELECT CHAVELCTOCTB, CONTACTB, "
            "SUM(VALORLCTOGER) TOTAL FROM LCTOGER WHERE CODIGOEMPRESA = :e GROUP BY CHAVELCTOCTB, CONTACTB) "
            "G "
            "ON G.CHAVELCTOCTB = L.CHAVELCTOCTB AND G.CONTACTB = L.{0} WHERE L.CODIGOEMPRESA = :e AND L.{0} "
            "IS "
            "NOT NULL{3} AND L.TIPOLANCAMENTO IN ('LN', 'LS')",
            coluna, debito ? valor : "0", debito ? "0" : valor, kPeriodoBare);
    };
    return fmt::format("SELECT COUNT(*) FROM (SELECT S.TRANSCTB FROM ({} UNION ALL {}) S GROUP BY S.TRANSCTB "
                       "HAVING ABS(SUM(S.DEB) - SUM(S.CRED)) >= 0.005) X",
                       metade("CONTACTBDEB", true), metade("CONTACTBCRED", false));
}

std::size_t AuditarBare(Base& b, std::size_t entradas) {
    auto& con = b.sessao->GetConexao();
    const std::vector<Variant> valores{Variant(EmpresaAuditada(entradas)), Variant(fw::Data(2024, 1, 1)),
                                       Variant(fw::Data(2024, 12, 31))};
    std::size_t achados = 0;
    for (const auto& sql :
         {SqlSinteticasBare("CONTACTBDEB"), SqlSinteticasBare("CONTACTBCRED"),
          SqlRateioBare("CONTACTBDEB", 1), SqlRateioBare("CONTACTBCRED", -1), SqlCentroSinteticoBare(),
          SqlSemDistribuicaoBare("CONTACTBDEB", 1), SqlSemDistribuicaoBare("CONTACTBCRED", -1),
          SqlDataTransacaoBare(), SqlDiferencaTransacaoBare()})
        achados += static_cast<std::size_t>(con.ExecuteQuery(sql, valores)->Valor(0, 0).AsInt64());
    return achados;
}

// ---- Run ----

void Imprimir(const Coletor& coletor) {
    const auto& ctx = Ctx();
    std::vector<std::string> nomes;
    for (const auto& b : ctx.bases)
        for (const auto n : {ctx.entradas, ctx.entradas / 10})
            nomes.push_back(fmt::format("{} audit {} entries", b->nome, n));
    ImprimirContraBare(coletor, "entry checks 1, 2, 7, 8, 17, 19", nomes, 2.0);
    for (const auto& b : ctx.bases)
        for (const auto n : {ctx.entradas, ctx.entradas / 10})
            if (const auto ms = coletor.Ms(fmt::format("{} all 30 checks {} entries", b->nome, n)))
                fmt::print("{} all 30 checks {} entries: {:.1f} ms\n", b->nome, n, *ms);
    for (const auto& b : ctx.bases)
        for (const auto& [nome, estado] : b->estados)
            fmt::print("{} {}: {}\n", b->nome, nome, estado);
    for (const auto& b : ctx.bases)
        for (const char* lado : {"audit", "audit [bare]", "all 30 checks"}) {
            const std::string l(lado);
            const auto nome = [&](std::size_t n) {
                return l == "audit [bare]" ? fmt::format("{} audit {} entries [bare]", b->nome, n)
                                           : fmt::format("{} {} {} entries", b->nome, l, n);
            };
            const auto g = coletor.Ms(nome(ctx.entradas));
            const auto p = coletor.Ms(nome(ctx.entradas / 10));
            if (!g || !p) continue;
            fmt::print("{} {} growth {} -> {}: {:.2f}x  {}\n", b->nome, l, ctx.entradas / 10, ctx.entradas,
                       *g / *p, *g / *p <= 12.0 ? "LINEAR" : "OVER");
        }
}

// Both sides of a size must count the same findings.
void ConferirAchados(Base& b, std::size_t n) {
    const auto produto = b.estados[fmt::format("audit {} findings", n)];
    const auto bare = b.estados[fmt::format("audit {} findings [bare]", n)];
    if (!produto.empty() && !bare.empty() && produto != bare)
        throw std::runtime_error(
            fmt::format("{} entries: the audit lists {} findings, the bare queries {}", n, produto, bare));
}

void RegistrarBase(Base& b) {
    auto* base = &b;
    for (const auto n : {Ctx().entradas, Ctx().entradas / 10}) {
        const auto nome = fmt::format("{} audit {} entries", b.nome, n);
        auto achados = std::make_shared<std::size_t>(0);
        Registrar(
            nome, [] {}, [base, n, achados] { *achados = Auditar(*base, n, kChecagensComparadas); }, false,
            [base, n, achados] {
                base->estados[fmt::format("audit {} findings", n)] = std::to_string(*achados);
                ConferirAchados(*base, n);
            });
        Registrar(
            nome + " [bare]", [] {}, [base, n, achados] { *achados = AuditarBare(*base, n); }, false,
            [base, n, achados] {
                base->estados[fmt::format("audit {} findings [bare]", n)] = std::to_string(*achados);
                ConferirAchados(*base, n);
            });
        auto todos = std::make_shared<std::size_t>(0);
        Registrar(
            fmt::format("{} all 30 checks {} entries", b.nome, n), [] {},
            [base, n, todos] { *todos = Auditar(*base, n, TodosOsCodigosAuditoria()); }, false,
            [base, n, todos] {
                base->estados[fmt::format("all 30 checks {} findings", n)] = std::to_string(*todos);
            });
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& b : Ctx().bases)
        RegistrarBase(*b);
    RodarEImprimir(Imprimir);
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_auditoria_contabil", argc, argv, Rodar);
}
