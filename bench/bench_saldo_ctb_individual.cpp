// The balance engine (TVornDPGerarSaldoCtbIndividual, created by name as its callers do) on a company with a
// 3,000-account chart (titles on three levels) and 10 establishments, over a year of stored balances
// written set-based (VORN_BENCH_ROWS daily rows, 400,000 by default, and their months), in a SQLite file and,
// with VORN_BENCH_DB, in a PostgreSQL schema of its own holding the same rows:
//
// - year with synthetic totals: one row per account of the chart for the year, titles totalled;
// - monthly with establishments: one row per account, establishment (0 for all) and month;
// - the same monthly run asking only for the rows that have a value (pSomenteLinhasComValor).
// Each against one SQL query giving the same rows from the monthly balances, which the engine reads for
// whole months (the program prints both sides' row counts), and against the plain GROUP BY of those
// balances per account (and establishment and month), which gives only the keys that have data.
// Target: within 1.5x of the bare queries. Each database is compared with its own bare queries.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace bench;

constexpr int kEmpresa = 1;
constexpr int kGrupos = 4;
constexpr int kSubgrupos = 5;
constexpr int kTitulos = 10;
constexpr int kContas = 3'000;
constexpr int kEstabs = 10;
constexpr std::size_t kLinhasPadrao = 400'000;

// One database measured: its session on the generated balances and the rows each side returned.
struct Banco {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t linhasBare = 0;
    std::map<std::string, std::size_t> linhas; // rows each side returned, by operation
};

struct Contexto {
    PastaTemporaria pasta;
    std::size_t linhasDiarias = 0;
    std::vector<std::unique_ptr<Banco>> bancos;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

bool EhPostgres(const Banco& b) {
    return b.esquema.has_value();
}

std::size_t LinhasDiarias() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : kLinhasPadrao;
}

// Titles "g", "g.s", "g.s.tt", analytic accounts "g.s.tt.nnn" under the third-level titles; analytic codes
// from 1001 on.
void GravarPlano(fw::Conexao& con) {
    auto cmd =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                     "TIPOCONTROLECONTABIL) VALUES (:pE, :pC, :pT, :pCl, :pD, 'LN')");
    const auto gravar = [&](std::int64_t codigo, int tipo, const std::string& classif) {
        cmd->Bind("pE", fw::Variant(kEmpresa));
        cmd->Bind("pC", fw::Variant(codigo));
        cmd->Bind("pT", fw::Variant(tipo));
        cmd->Bind("pCl", fw::Variant(classif));
        cmd->Bind("pD", fw::Variant("Conta " + classif));
        cmd->Executar();
    };
    std::vector<std::string> titulos3;
    std::int64_t titulo = 1;
    for (int g = 1; g <= kGrupos; ++g) {
        gravar(titulo++, 1, std::to_string(g));
        for (int s = 1; s <= kSubgrupos; ++s) {
            gravar(titulo++, 1, fmt::format("{}.{}", g, s));
            for (int t = 1; t <= kTitulos; ++t) {
                titulos3.push_back(fmt::format("{}.{}.{:02}", g, s, t));
                gravar(titulo++, 1, titulos3.back());
            }
        }
    }
    const int analiticas = kContas - static_cast<int>(titulo - 1);
    for (int a = 0; a < analiticas; ++a)
        gravar(1001 + a, 2, fmt::format("{}.{:03}", titulos3[a % titulos3.size()], a / titulos3.size() + 1));
}

void Preparar(Banco& b) {
    auto& ctx = Ctx();
    if (EhPostgres(b))
        b.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir(b.esquema->Url()));
    else
        b.sessao = std::make_unique<fw::Sessao>(
            fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "saldos.db").string()));
    auto& con = b.sessao->GetConexao();
    const bool pg = EhPostgres(b);
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome : {"EMPRESA", "ESTAB", "PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB",
                             "CFGPLANOPADRAO", "CALCPLANOESPEC", "OPCAOIFRS", "OPCAOMOEDAFUNCIONAL",
                             "SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMESDEFASADO"}) {
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // The engine only reads the stored balances.
        t.gatilhos.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "NATURGRUPO4) VALUES (1, 1, -1, -1, 1)");
    for (int e = 1; e <= kEstabs; ++e)
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :pE)", {fw::Variant(e)});
    GravarPlano(con);
    const int analiticas = static_cast<int>(
        con.ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC WHERE TIPOCONTA = 2")->Valor(0, 0).AsInt64());
    // Row i: day i % 366 of 2024, establishment (i / 366) % 10, an account spread over the chart; no key
    // repeats while i < 366 * 10 * accounts. The same rows on both databases.
    ctx.linhasDiarias = std::min<std::size_t>(LinhasDiarias(), std::size_t{3660} * analiticas);
    con.ExecuteDirect(fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
        "INSERT INTO SALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) "
        "SELECT 1, 1 + (I / 366) % 10, 1001 + ((I / 3660) * 97) % {1}, {2}, 'LN', (I % 9973) / 100.0, "
        "(I % 7919) / 100.0 FROM SEQ",
        ctx.linhasDiarias, analiticas,
        pg ? "DATE '2024-01-01' + (I % 366)" : "date('2024-01-01', '+' || (I % 366) || ' days')"));
    // The months of 2024 from their days, and a December 2023 for the previous balance.
    const std::string mes =
        pg ? "CAST(date_trunc('month', DATASALDO) AS DATE)" : "strftime('%Y-%m-01', DATASALDO)";
    con.ExecuteDirect(fmt::format(
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {0}, TIPOLANCAMENTO, "
        "SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB GROUP BY CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {0}, "
        "TIPOLANCAMENTO",
        mes));
    con.ExecuteDirect(fmt::format(
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) SELECT DISTINCT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, 'LN', "
        "1000, 250.5 FROM SALDOCTB",
        pg ? "DATE '2023-12-01'" : "'2023-12-01'"));
    con.Commit();
    con.ExecuteDirect("ANALYZE");
}

void Motor(Banco& b, const char* operacao,
           const std::vector<std::pair<std::string, std::string>>& parametros) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& p = b.sessao->Servico<fw::Instancias>().CriarDMComo<fw::TnDMPowerParam>(
        "TVornDPGerarSaldoCtbIndividual", nullptr, "Bench");
    p.LimparParamsINI();
    p.AplicarTextos(parametros);
    p.Executar();
    b.linhas[operacao] =
        static_cast<std::size_t>(p.Componente<fw::TnClientDataSet>("nClientDataSet").RecordCount());
    b.sessao->Servico<fw::Instancias>().DestruirDM("TVornDPGerarSaldoCtbIndividual", "Bench");
}

void AnoComSinteticas(Banco& b) {
    Motor(b, "year",
          {{"pCodigoEmpresa", "1"},
           {"pDataInicial", "01/01/2024"},
           {"pDataFinal", "31/12/2024"},
           {"pTotalizarSintetica", "1"}});
}

void MensalComFiliais(Banco& b) {
    Motor(b, "monthly",
          {{"pCodigoEmpresa", "1"},
           {"pDataInicial", "01/01/2024"},
           {"pDataFinal", "31/12/2024"},
           {"pTipoAgruparData", "2"},
           {"pRelacionarEstab", "1"},
           {"pTotalizarSintetica", "1"}});
}

// The same, asking only for the rows that have a value.
void MensalComValor(Banco& b) {
    Motor(b, "monthly, values only",
          {{"pCodigoEmpresa", "1"},
           {"pDataInicial", "01/01/2024"},
           {"pDataFinal", "31/12/2024"},
           {"pTipoAgruparData", "2"},
           {"pRelacionarEstab", "1"},
           {"pTotalizarSintetica", "1"},
           {"pSomenteLinhasComValor", "1"}});
}

// The engine's rows in SQL, from the monthly balances it reads for whole months: every account of the chart
// (per establishment, 0 for all of them, and per month when asked), synthetic accounts totalled over the
// analytic ones under them (this chart's titles sit at classifications of 1, 3 and 6 characters), amounts
// signed by the group's nature (groups 2 and 3 credit). Periods are compared as text, {5} a date's.
constexpr const char* kSaldoBareComum =
    "BASE AS (SELECT CONTACTB, CODIGOESTAB, DATASALDO, VALORDEB, VALORCRED FROM SALDOCTBMENSAL WHERE "
    "CODIGOEMPRESA = 1 AND DATASALDO <= '2024-12-31' AND TIPOLANCAMENTO IN ('LN', 'LS')), "
    "MOV AS (SELECT CONTACTB, E, CASE WHEN DATASALDO < '2024-01-01' THEN '' ELSE {0} END AS DATA, "
    "SUM(VALORDEB) AS D, SUM(VALORCRED) AS C FROM (SELECT CONTACTB, {1} AS E, DATASALDO, VALORDEB, VALORCRED "
    "FROM BASE {2}) X GROUP BY 1, 2, 3), "
    "TOT AS (SELECT T.CONTACTB, M.E, M.DATA, SUM(M.D) AS D, SUM(M.C) AS C FROM MOV M JOIN PLANOESPEC A ON "
    "A.CODIGOEMPRESA = 1 AND A.CONTACTB = M.CONTACTB AND A.TIPOCONTA = 2 JOIN PLANOESPEC T ON "
    "T.CODIGOEMPRESA = 1 AND T.CLASSIFCONTA IN (A.CLASSIFCONTA, substr(A.CLASSIFCONTA, 1, 1), "
    "substr(A.CLASSIFCONTA, 1, 3), substr(A.CLASSIFCONTA, 1, 6)) GROUP BY 1, 2, 3), "
    "GRADE AS (SELECT P.CONTACTB, CASE WHEN substr(P.CLASSIFCONTA, 1, 1) IN ('2', '3') THEN -1 ELSE 1 END "
    "AS SG, E.E, G.M, G.DATA, COALESCE(A.D, 0) - COALESCE(A.C, 0) AS ANT, COALESCE(R.D, 0) AS D, "
    "COALESCE(R.C, 0) AS C FROM {3} CROSS JOIN GRUPO G LEFT JOIN TOT A ON "
    "A.CONTACTB = P.CONTACTB AND A.E = E.E AND A.DATA = '' LEFT JOIN TOT R ON R.CONTACTB = P.CONTACTB AND "
    "R.E = E.E AND R.DATA = G.DATA WHERE P.CODIGOEMPRESA = 1) "
    "SELECT * FROM (SELECT CONTACTB, E, DATA, SG * (ANT + SUM(D - C) OVER W - (D - C)) AS ANTERIOR, D, C, "
    "SG * (D - C) AS MOVIMENTO, SG * (ANT + SUM(D - C) OVER W) AS ATUAL FROM GRADE WINDOW W AS (PARTITION BY "
    "CONTACTB, E ORDER BY M)) Y{4}";

// Every account of the chart, per establishment.
constexpr const char* kGradeCompleta = "PLANOESPEC P CROSS JOIN EST E";
// Only the pairs with a previous balance or movement, and then only the rows with a value.
constexpr const char* kGradeComValor =
    "PLANOESPEC P JOIN (SELECT DISTINCT CONTACTB AS CONTA, E FROM TOT) E ON E.CONTA = P.CONTACTB";
constexpr const char* kSomenteComValor =
    " WHERE round(ANTERIOR, 2) <> 0 OR round(D, 2) <> 0 OR round(C, 2) <> 0 OR round(MOVIMENTO, 2) <> 0 OR "
    "round(ATUAL, 2) <> 0";

void Bare(Banco& b, const char* operacao, const std::string& sql) {
    b.linhas[operacao] = b.sessao->GetConexao().ExecuteQuery(sql)->RecordCount();
}

void AnoBare(Banco& b) {
    const std::string sql = "WITH EST(E) AS (SELECT 0), GRUPO(M, DATA) AS (SELECT 0, 'ANO'), " +
                            fmt::format(kSaldoBareComum, "'ANO'", "0", "", kGradeCompleta, "");
    Bare(b, "year [bare]", sql);
}

// The months of 2024 as 'YYYY-MM-DD' texts, numbered from 0, and each balance's month as the same text.
std::string SqlMensalBare(const Banco& b, const char* grade, const char* filtro) {
    const bool pg = EhPostgres(b);
    const std::string grupo =
        pg ? "GRUPO(M, DATA) AS (SELECT M, to_char(DATE '2024-01-01' + M * INTERVAL '1 month', 'YYYY-MM-DD') "
             "FROM generate_series(0, 11) M), "
           : "GRUPO(M, DATA) AS (SELECT 0, '2024-01-01' UNION ALL SELECT M + 1, date(DATA, '+1 month') FROM "
             "GRUPO WHERE M < 11), ";
    return "WITH RECURSIVE EST(E) AS (SELECT 0 UNION SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = "
           "1), " +
           grupo +
           fmt::format(kSaldoBareComum, pg ? "to_char(DATASALDO, 'YYYY-MM-DD')" : "DATASALDO", "CODIGOESTAB",
                       "UNION ALL SELECT CONTACTB, 0, DATASALDO, VALORDEB, VALORCRED FROM BASE", grade,
                       filtro);
}

void MensalBare(Banco& b) {
    Bare(b, "monthly [bare]", SqlMensalBare(b, kGradeCompleta, ""));
}

void MensalComValorBare(Banco& b) {
    Bare(b, "monthly, values only [bare]", SqlMensalBare(b, kGradeComValor, kSomenteComValor));
}

void BareAgrupado(Banco& b, const char* periodo, const char* anterior) {
    auto& con = b.sessao->GetConexao();
    b.linhasBare = con.ExecuteQuery(periodo)->RecordCount() + con.ExecuteQuery(anterior)->RecordCount();
}

// The same questions over the monthly balances, which the engine reads for the months the period covers
// whole.
void AnoBareMensal(Banco& b) {
    BareAgrupado(
        b,
        "SELECT CONTACTB, SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTBMENSAL WHERE CODIGOEMPRESA = 1 AND "
        "DATASALDO BETWEEN '2024-01-01' AND '2024-12-31' AND TIPOLANCAMENTO IN ('LN', 'LS') GROUP BY "
        "CONTACTB",
        "SELECT CONTACTB, SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTBMENSAL WHERE CODIGOEMPRESA = 1 AND "
        "DATASALDO < '2024-01-01' AND TIPOLANCAMENTO IN ('LN', 'LS') GROUP BY CONTACTB");
}

void MensalBareMensal(Banco& b) {
    BareAgrupado(
        b,
        "SELECT CONTACTB, CODIGOESTAB, DATASALDO, SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTBMENSAL WHERE "
        "CODIGOEMPRESA = 1 AND DATASALDO BETWEEN '2024-01-01' AND '2024-12-31' AND TIPOLANCAMENTO IN ('LN', "
        "'LS') GROUP BY CONTACTB, CODIGOESTAB, DATASALDO",
        "SELECT CONTACTB, CODIGOESTAB, SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTBMENSAL WHERE "
        "CODIGOEMPRESA = 1 "
        "AND DATASALDO < '2024-01-01' AND TIPOLANCAMENTO IN ('LN', 'LS') GROUP BY CONTACTB, CODIGOESTAB");
}

std::string Nome(const Banco& b, const char* operacao) {
    return b.nome + " " + operacao;
}

void Imprimir(const Coletor& coletor) {
    for (auto& banco : Ctx().bancos) {
        auto& b = *banco;
        const auto linha = [&](const char* operacao, const char* motor, const char* bare) {
            const auto a = coletor.Ms(Nome(b, motor));
            const auto c = coletor.Ms(Nome(b, bare));
            fmt::print("{:<44} {:>10} {:>10} {:>8}\n", operacao, a ? fmt::format("{:.1f}", *a) : "NOT RUN",
                       c ? fmt::format("{:.1f}", *c) : "NOT RUN",
                       a && c ? fmt::format("{:.2f}x", *a / *c) : "");
        };
        fmt::print("\n{:<44} {:>10} {:>10} {:>8}\n",
                   fmt::format("{} ({} daily rows, {} accounts)", b.nome, Ctx().linhasDiarias, kContas), "ms",
                   "bare ms", "ratio");
        linha("year, synthetic totals", "year", "year [bare]");
        linha("monthly, establishments, synthetic totals", "monthly", "monthly [bare]");
        linha("monthly, only rows with values", "monthly, values only", "monthly, values only [bare]");
        linha("year, against the monthly balances", "year", "year [bare monthly]");
        linha("monthly, against the monthly balances", "monthly", "monthly [bare monthly]");
        for (const char* operacao : {"year", "monthly", "monthly, values only"}) {
            const std::string bare = std::string(operacao) + " [bare]";
            auto& l = b.linhas;
            fmt::print("{} rows: engine {}, bare {}\n", operacao, l.contains(operacao) ? l[operacao] : 0,
                       l.contains(bare) ? l[bare] : 0);
        }
    }
}

void RegistrarBanco(Banco& b) {
    Banco* p = &b;
    // Each runs once untimed first, so that both sides find warm caches.
    const auto registrar = [p](const char* nome, void (*passo)(Banco&)) {
        Registrar(
            Nome(*p, nome), [p, passo] { passo(*p); }, [p, passo] { passo(*p); });
    };
    registrar("year", AnoComSinteticas);
    registrar("year [bare]", AnoBare);
    registrar("monthly", MensalComFiliais);
    registrar("monthly [bare]", MensalBare);
    registrar("monthly, values only", MensalComValor);
    registrar("monthly, values only [bare]", MensalComValorBare);
    registrar("year [bare monthly]", AnoBareMensal);
    registrar("monthly [bare monthly]", MensalBareMensal);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    auto& ctx = Ctx();
    ctx.bancos.push_back(std::make_unique<Banco>());
    ctx.bancos.back()->nome = "sqlite";
    if (const auto url = UrlPostgres(); !url.empty()) {
        auto pg = std::make_unique<Banco>();
        pg->nome = "postgres";
        pg->esquema.emplace(url, "motor");
        ctx.bancos.push_back(std::move(pg));
    }
    for (auto& b : ctx.bancos) {
        Preparar(*b);
        RegistrarBanco(*b);
    }
    RodarEImprimir(Imprimir);
    // Sessions close before their schemas are dropped.
    for (auto& b : ctx.bancos)
        b->sessao.reset();
    ctx.bancos.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_saldo_ctb_individual", argc, argv, Rodar);
}
