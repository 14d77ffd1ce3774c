// The 12-month movement trial balance (one debit, credit and movement column group per month, synthetic
// accounts totalled, accounts without values left out) of a company with a 3,000-account chart (titles on
// three levels) and 10 establishments, over a year of stored daily balances written set-based
// (VORN_BENCH_ROWS rows, 1,000,000 by default, each standing for the entries of an account, establishment and
// day) and their months, in a SQLite file. Against one bare grouped query over the stored monthly balances
// giving the same rows: per account, the previous balance, the twelve months pivoted and the closing balance
// (the program prints both sides' row counts). Target: within 1.5x of the bare query; run it at 100,000 and
// 1,000,000 rows to see the growth.

#include "bench/ApoioBench.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoInterfaces_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <string>

namespace {

using namespace bench;

constexpr int kEmpresa = 1;
constexpr int kGrupos = 4;
constexpr int kSubgrupos = 5;
constexpr int kTitulos = 10;
constexpr int kContas = 3'000;
constexpr int kEstabs = 10;

struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t linhasDiarias = 0;
    std::size_t linhasBalancete = 0;
    std::size_t linhasBare = 0;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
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

void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "balancete.db").string()));
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome :
         {"EMPRESA", "ESTAB", "PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB", "CFGPLANOPADRAO",
          "CALCPLANOESPEC", "OPCAOIFRS", "OPCAOMOEDAFUNCIONAL", "SALDOCTB", "SALDOCTBMENSAL",
          "SALDOCTBMESDEFASADO", "CENTROCUSTO", "CFGPLANOESPECPESSOA"}) {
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
    // Row i: the pair (account, establishment) i % pairs, so that every account and establishment has rows
    // at any size from one row per pair on; its n-th day (n = i / pairs) is (7n + pair) % 366 of 2024,
    // which spreads each pair's days over the year and repeats no key while n < 366.
    const std::size_t pares = std::size_t{kEstabs} * analiticas;
    ctx.linhasDiarias = std::min<std::size_t>(LinhasPedidas(), 366 * pares);
    con.ExecuteDirect(
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                    "INSERT INTO SALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
                    "VALORDEB, VALORCRED) "
                    "SELECT 1, 1 + (I % {1}) % {2}, 1001 + (I % {1}) / {2}, date('2024-01-01', '+' || "
                    "(((I / {1}) * 7 + I % {1}) % 366) || ' days'), 'LN', (I % 9973) / 100.0, "
                    "(I % 7919) / 100.0 FROM SEQ",
                    ctx.linhasDiarias, pares, kEstabs));
    // The months of 2024 from their days, and a December 2023 for the previous balance.
    con.ExecuteDirect(
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, strftime('%Y-%m-01', DATASALDO), "
        "TIPOLANCAMENTO, SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB GROUP BY CODIGOEMPRESA, CODIGOESTAB, "
        "CONTACTB, strftime('%Y-%m-01', DATASALDO), TIPOLANCAMENTO");
    con.ExecuteDirect(
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) SELECT DISTINCT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, '2023-12-01', 'LN', "
        "1000, 250.5 FROM SALDOCTB");
    con.Commit();
    con.ExecuteDirect("ANALYZE");
}

void Balancete() {
    auto& ctx = Ctx();
    fw::EscopoSessao escopo(*ctx.sessao);
    vorn::TnParametroConf p;
    p.CodigoEmpresa = "1";
    p.ImpSaldoZero = "0";
    p.QuebrarMovPeriodo = true;
    p.TipoConsultaBalancete = vorn::TnTipoConsultaBalancete::tpConMovDebCred;
    p.TipoSaldoCtb = "0";
    p.DataInicial = fw::Data(2024, 1, 1);
    p.DataFinal = fw::Data(2024, 12, 31);
    p.CodigoMoeda = "0";
    auto resultado = vorn::Factory()->GerarSaldoBalancete(p)->Executar();
    ctx.linhasBalancete = static_cast<std::size_t>(resultado.at("")->RecordCount());
}

// The trial balance's rows in SQL: every account with a value, synthetic accounts totalled over the analytic
// ones under them (this chart's titles sit at classifications of 1, 3 and 6 characters), amounts signed by
// the group's nature (groups 2 and 3 credit), the months pivoted. The months are summed per account first and
// each analytic account meets its titles by equal classifications, so that no step compares every row with
// the whole chart.
std::string SqlBare() {
    std::string meses;
    for (int m = 1; m <= 12; ++m) {
        const auto mes = fmt::format("'2024-{:02}-01'", m);
        meses += fmt::format(
            "SUM(CASE WHEN DATASALDO = {0} THEN D ELSE 0 END) AS D{1}, SUM(CASE WHEN DATASALDO = "
            "{0} THEN C ELSE 0 END) AS C{1}, SG * SUM(CASE WHEN DATASALDO = {0} THEN D - C ELSE 0 "
            "END) AS M{1}, ",
            mes, m);
    }
    return "WITH MES AS (SELECT CONTACTB, DATASALDO, SUM(VALORDEB) AS D, SUM(VALORCRED) AS C FROM "
           "SALDOCTBMENSAL WHERE CODIGOEMPRESA = 1 AND DATASALDO <= '2024-12-31' AND TIPOLANCAMENTO IN "
           "('LN', 'LS') GROUP BY CONTACTB, DATASALDO), "
           "A AS (SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND TIPOCONTA = 2), "
           "ANC AS (SELECT CONTACTB, CLASSIFCONTA AS TITULO FROM A UNION ALL SELECT CONTACTB, "
           "substr(CLASSIFCONTA, 1, 1) FROM A UNION ALL SELECT CONTACTB, substr(CLASSIFCONTA, 1, 3) FROM A "
           "UNION ALL SELECT CONTACTB, substr(CLASSIFCONTA, 1, 6) FROM A), "
           "TOT AS (SELECT T.CONTACTB, T.CLASSIFCONTA, T.TIPOCONTA, CASE WHEN substr(T.CLASSIFCONTA, 1, 1) "
           "IN ('2', '3') THEN -1 ELSE 1 END AS SG, M.DATASALDO, M.D, M.C FROM MES M JOIN ANC ON "
           "ANC.CONTACTB = M.CONTACTB JOIN PLANOESPEC T ON T.CODIGOEMPRESA = 1 AND T.CLASSIFCONTA = "
           "ANC.TITULO) "
           "SELECT CONTACTB, CLASSIFCONTA, TIPOCONTA, SG * SUM(CASE WHEN DATASALDO < '2024-01-01' THEN D - C "
           "ELSE 0 END) AS ANTERIOR, " +
           meses +
           "SG * SUM(D - C) AS ATUAL FROM TOT GROUP BY CONTACTB, CLASSIFCONTA, TIPOCONTA, SG ORDER BY "
           "CLASSIFCONTA, TIPOCONTA, CONTACTB";
}

void Bare() {
    auto& ctx = Ctx();
    ctx.linhasBare = ctx.sessao->GetConexao().ExecuteQuery(SqlBare())->RecordCount();
}

void Imprimir(const Coletor& coletor) {
    auto& ctx = Ctx();
    const auto a = coletor.Ms("trial balance, 12 months");
    const auto b = coletor.Ms("trial balance, 12 months [bare]");
    const auto ca = coletor.CpuMs("trial balance, 12 months");
    const auto cb = coletor.CpuMs("trial balance, 12 months [bare]");
    fmt::print("\nsqlite ({} daily rows, {} accounts)          ms    bare ms   ratio   cpu ratio\n",
               ctx.linhasDiarias, kContas);
    fmt::print("trial balance, 12 months              {:>10} {:>10} {:>7} {:>10}\n",
               a ? fmt::format("{:.1f}", *a) : "NOT RUN", b ? fmt::format("{:.1f}", *b) : "NOT RUN",
               a && b ? fmt::format("{:.2f}x", *a / *b) : "",
               ca && cb ? fmt::format("{:.2f}x", *ca / *cb) : "");
    fmt::print("rows: trial balance {}, bare {}\n", ctx.linhasBalancete, ctx.linhasBare);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Preparar();
    // Each runs once untimed first, so that both sides find warm caches.
    Registrar("trial balance, 12 months", Balancete, Balancete);
    Registrar("trial balance, 12 months [bare]", Bare, Bare);
    RodarEImprimir(Imprimir);
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_balancete", argc, argv, Rodar);
}
