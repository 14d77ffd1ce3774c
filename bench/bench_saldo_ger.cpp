// The managerial balance generator (TVornDPGerarSaldoGerIndividual, created by name as its callers do) on one
// company with 300 cost centres, a 3,000-account chart and 10 establishments, over VORN_BENCH_ROWS managerial
// lines (1,000,000 by default; two lines per entry) spread over December 2023 and the year 2024, in a SQLite
// file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own holding the same rows:
//
// - layout 2 (accounts above cost centres), monthly, with establishments;
// - layout 1 (cost centres above accounts), without grouping.
// Each against one bare SQL query giving the same leaf rows: the leaves (pairs of cost centre and account) x
// establishments (0 for all) x buckets, left-joined to the grouped sums of the lines, balances running
// forward and signed by the group's nature (the program prints both sides' leaf row counts). The generator
// also totals every title line, which the bare query does not. Target: within 2x of the bare query; the
// generator's peak memory is printed.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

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
constexpr int kCentrosSinteticos = 30; // 3 groups of 9 sub-groups, and the groups
constexpr int kCentros = 300;

struct Banco {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::size_t> linhas; // leaf rows each side returned, by operation
};

struct Contexto {
    PastaTemporaria pasta;
    std::size_t linhasGer = 0;
    std::vector<std::unique_ptr<Banco>> bancos;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

bool EhPostgres(const Banco& b) {
    return b.esquema.has_value();
}

// Titles "g", "g.s", "g.s.tt", analytic accounts "g.s.tt.nnn" from code 1001 on.
void GravarPlano(fw::Conexao& con) {
    auto cmd = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                            "DESCRCONTA) VALUES (:pE, :pC, :pT, :pCl, :pD)");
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

// Groups "g" (1..3), sub-groups "g.ss", analytic centres "g.ss.aaa" from code 31 on.
void GravarCentros(fw::Conexao& con) {
    auto cmd = con.Preparar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                            "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:pE, :pC, :pT, :pCl, :pD)");
    const auto gravar = [&](std::int64_t codigo, int tipo, const std::string& classif) {
        cmd->Bind("pE", fw::Variant(kEmpresa));
        cmd->Bind("pC", fw::Variant(codigo));
        cmd->Bind("pT", fw::Variant(tipo));
        cmd->Bind("pCl", fw::Variant(classif));
        cmd->Bind("pD", fw::Variant("Centro " + classif));
        cmd->Executar();
    };
    std::vector<std::string> subgrupos;
    std::int64_t codigo = 1;
    for (int g = 1; g <= 3; ++g) {
        gravar(codigo++, 1, std::to_string(g));
        for (int s = 1; s <= 9; ++s) {
            subgrupos.push_back(fmt::format("{}.{:02}", g, s));
            gravar(codigo++, 1, subgrupos.back());
        }
    }
    for (int a = 0; a < kCentros - kCentrosSinteticos; ++a)
        gravar(codigo++, 2,
               fmt::format("{}.{:03}", subgrupos[a % subgrupos.size()], a / subgrupos.size() + 1));
}

void Preparar(Banco& b) {
    auto& ctx = Ctx();
    if (EhPostgres(b))
        b.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir(b.esquema->Url()));
    else
        b.sessao = std::make_unique<fw::Sessao>(
            fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "saldoger.db").string()));
    auto& con = b.sessao->GetConexao();
    const bool pg = EhPostgres(b);
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome :
         {"EMPRESA", "ESTAB", "PLANOESPEC", "PLANOESPECIDIOMA", "CFGPLANOESPEC", "CFGEMPRESACTB",
          "CFGPLANOPADRAO", "CENTROCUSTO", "CENTROCUSTOIDIOMA", "CFGCENTROCUSTO", "LCTOCTB", "LCTOGER",
          "IMPLSALDOGER", "IMPLSALDOCTB", "ZERAMENTOGER", "ZERAMENTOGERMOEDA", "OPCAOMOEDAFUNCIONAL",
          "COTACAO", "MOEDA"}) {
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // The generator reads the lines, not the stored balances the triggers keep.
        t.gatilhos.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "NATURGRUPO4, MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4) VALUES (1, 1, -1, -1, 1, "
                      "'9.9.99.999', '9.9.99.999', '9.9.99.999', '9.9.99.999')");
    con.ExecuteDirect("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "MASCGRUPO1, MASCGRUPO2, MASCGRUPO3) VALUES (1, 1, -1, 1, '9.99.999', '9.99.999', "
                      "'9.99.999')");
    for (int e = 1; e <= kEstabs; ++e)
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :pE)", {fw::Variant(e)});
    GravarPlano(con);
    GravarCentros(con);
    const int analiticas = kContas - (kGrupos + kGrupos * kSubgrupos + kGrupos * kSubgrupos * kTitulos);
    const int centrosAnaliticos = kCentros - kCentrosSinteticos;
    // Entry i: day i % 397 from 01/12/2023 (the first 31 days give the previous balance), establishment
    // 1 + i % 10; a debit line and a credit line, each account on two cost centres.
    ctx.linhasGer = LinhasPedidas() / 2 * 2;
    con.ExecuteDirect(
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                    "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "CONTACTBDEB, CONTACTBCRED, "
                    "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) "
                    "SELECT 1, I + 1, 1 + I % 10, {1}, 1001 + (I * 97) % {2}, 1001 + (I * 89 + 13) % {2}, 1 "
                    "+ (I % 9973) / "
                    "100.0, 'LN', '01' FROM SEQ",
                    ctx.linhasGer / 2,
                    pg ? "DATE '2023-12-01' + (I % 397)" : "date('2023-12-01', '+' || (I % 397) || ' days')",
                    analiticas));
    const auto centro = [&](const char* conta, const char* salto) {
        return fmt::format("{} + ((({}) - 1001 + (({}) % 2) * 131) % {})", kCentrosSinteticos + 1, conta,
                           salto, centrosAnaliticos);
    };
    con.ExecuteDirect(fmt::format(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, {0}, CONTACTBDEB, DATALCTOCTB, "
        "VALORLCTOCTB FROM LCTOCTB UNION ALL SELECT CODIGOEMPRESA, CHAVELCTOCTB, -1, {1}, CONTACTBCRED, "
        "DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB",
        centro("CONTACTBDEB", "CHAVELCTOCTB / 7"), centro("CONTACTBCRED", "CHAVELCTOCTB / 11")));
    con.Commit();
    con.ExecuteDirect("ANALYZE");
}

std::size_t LinhasFolha(fw::TnClientDataSet& cds) {
    std::size_t n = 0;
    auto& centro = cds.FieldByName("CODIGOCENTROCUSTO");
    auto& conta = cds.FieldByName("CONTACTB");
    for (cds.First(); !cds.Eof(); cds.Next())
        if (!centro.IsNull() && !conta.IsNull()) ++n;
    return n;
}

void Motor(Banco& b, const char* operacao,
           const std::vector<std::pair<std::string, std::string>>& parametros) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& instancias = b.sessao->Servico<fw::Instancias>();
    auto& p = instancias.CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoGerIndividual", nullptr, "Bench");
    p.LimparParamsINI();
    p.AplicarTextos(parametros);
    p.Executar();
    b.linhas[operacao] = LinhasFolha(p.Componente<fw::TnClientDataSet>("nClientDataSet"));
    instancias.DestruirDM("TVornDPGerarSaldoGerIndividual", "Bench");
}

void Layout2Mensal(Banco& b) {
    Motor(b, "layout 2 monthly",
          {{"pCodigoEmpresa", "1"},
           {"pDataInicial", "01/01/2024"},
           {"pDataFinal", "31/12/2024"},
           {"pTipoMesclarPlano", "2"},
           {"pTipoAgruparData", "2"},
           {"pRelacionarEstab", "1"}});
}

void Layout1SemAgrupar(Banco& b) {
    Motor(b, "layout 1",
          {{"pCodigoEmpresa", "1"},
           {"pDataInicial", "01/01/2024"},
           {"pDataFinal", "31/12/2024"},
           {"pTipoMesclarPlano", "1"}});
}

// The generator's leaf rows in SQL: the leaves of the layout (pairs on an analytic account or cost centre),
// x establishments (0 for all) x buckets, left-joined to the grouped sums of the lines before and inside the
// period, balances running forward, signed by {0}: the nature of the account's or of the cost centre's group.
// {1}: the establishment of a line (0 without establishments); {2}: the lines again as establishment 0; {3}:
// a line's bucket; {4}: the buckets; {5}: the establishments.
constexpr const char* kSaldoGerBare =
    "WITH RECURSIVE {5}, {4}, "
    "PARES AS (SELECT CODIGOCENTROCUSTO AS CC, CONTACTB AS CT FROM LCTOGER WHERE CODIGOEMPRESA = 1 UNION "
    "SELECT CODIGOCENTROCUSTO, CONTACTB FROM IMPLSALDOGER WHERE CODIGOEMPRESA = 1), "
    "FOLHAS AS (SELECT P.CC, P.CT, {0} AS SG FROM PARES P JOIN PLANOESPEC PL ON PL.CODIGOEMPRESA "
    "= 1 AND PL.CONTACTB = P.CT AND PL.TIPOCONTA = 2 JOIN CENTROCUSTO C ON C.CODIGOEMPRESA = 1 AND "
    "C.CODIGOCENTROCUSTO = P.CC AND C.TIPOCENTROCUSTO = 2), "
    "BASE AS (SELECT {1} AS E, LC.DATALCTOCTB AS DATA, LG.CODIGOCENTROCUSTO AS CC, LG.CONTACTB AS CT, "
    "LG.NATURLCTOCTB AS N, LG.VALORLCTOGER AS V FROM LCTOCTB LC JOIN LCTOGER LG ON LG.CODIGOEMPRESA = "
    "LC.CODIGOEMPRESA AND LG.CHAVELCTOCTB = LC.CHAVELCTOCTB WHERE LC.CODIGOEMPRESA = 1 AND LC.DATALCTOCTB <= "
    "'2024-12-31' AND LC.TIPOLANCAMENTO IN ('LN', 'LS')), "
    "MOV AS (SELECT CC, CT, E, CASE WHEN DATA < '2024-01-01' THEN -1 ELSE {3} END AS M, SUM(CASE WHEN N = 1 "
    "THEN V ELSE 0 END) AS D, SUM(CASE WHEN N = -1 THEN V ELSE 0 END) AS C FROM (SELECT E, DATA, CC, CT, N, "
    "V FROM BASE {2}) X GROUP BY CC, CT, E, CASE WHEN DATA < '2024-01-01' THEN -1 ELSE {3} END), "
    "GRADE AS (SELECT F.CC, F.CT, F.SG, E.E, G.M, COALESCE(A.D, 0) - COALESCE(A.C, 0) AS ANT, "
    "COALESCE(R.D, 0) AS D, COALESCE(R.C, 0) AS C FROM FOLHAS F CROSS JOIN EST E CROSS JOIN GRUPO G LEFT "
    "JOIN MOV A ON A.CC = F.CC AND A.CT = F.CT AND A.E = E.E AND A.M = -1 LEFT JOIN MOV R ON R.CC = F.CC "
    "AND R.CT = F.CT AND R.E = E.E AND R.M = G.M) "
    "SELECT CC, CT, E, M, SG * (ANT + SUM(D - C) OVER W - (D - C)) AS ANTERIOR, D, C, SG * (D - C) AS "
    "MOVIMENTO, SG * (ANT + SUM(D - C) OVER W) AS ATUAL FROM GRADE WINDOW W AS (PARTITION BY CC, CT, E ORDER "
    "BY M)";

void Bare(Banco& b, const char* operacao, const std::string& sql) {
    b.linhas[operacao] = b.sessao->GetConexao().ExecuteQuery(sql)->RecordCount();
}

void Layout2MensalBare(Banco& b) {
    Bare(
        b, "layout 2 monthly [bare]",
        fmt::format(kSaldoGerBare, "CASE WHEN substr(PL.CLASSIFCONTA, 1, 1) IN ('2', '3') THEN -1 ELSE 1 END",
                    "LC.CODIGOESTAB", "UNION ALL SELECT 0, DATA, CC, CT, N, V FROM BASE", "{MONTH(DATA)} - 1",
                    "GRUPO(M) AS (SELECT 0 UNION ALL SELECT M + 1 FROM GRUPO WHERE M < 11)",
                    "EST(E) AS (SELECT 0 UNION SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = 1)"));
}

void Layout1Bare(Banco& b) {
    Bare(b, "layout 1 [bare]",
         fmt::format(kSaldoGerBare, "CASE WHEN substr(C.CLASSIFCENTROCUSTO, 1, 1) = '2' THEN -1 ELSE 1 END",
                     "0", "", "0", "GRUPO(M) AS (SELECT 0)", "EST(E) AS (SELECT 0)"));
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
            const auto ac = coletor.CpuMs(Nome(b, motor));
            const auto cc = coletor.CpuMs(Nome(b, bare));
            fmt::print("{:<36} {:>10} {:>10} {:>8} {:>10}\n", operacao,
                       a ? fmt::format("{:.1f}", *a) : "NOT RUN", c ? fmt::format("{:.1f}", *c) : "NOT RUN",
                       a && c ? fmt::format("{:.2f}x", *a / *c) : "",
                       ac && cc ? fmt::format("{:.2f}x", *ac / *cc) : "");
        };
        fmt::print("\n{:<36} {:>10} {:>10} {:>8} {:>10}\n",
                   fmt::format("{} ({} managerial lines)", b.nome, Ctx().linhasGer), "ms", "bare ms", "ratio",
                   "cpu ratio");
        linha("layout 2, monthly, establishments", "layout 2 monthly", "layout 2 monthly [bare]");
        linha("layout 1, no grouping", "layout 1", "layout 1 [bare]");
        for (const char* operacao : {"layout 2 monthly", "layout 1"}) {
            const std::string bare = std::string(operacao) + " [bare]";
            auto& l = b.linhas;
            fmt::print("{} leaf rows: generator {}, bare {}\n", operacao,
                       l.contains(operacao) ? l[operacao] : 0, l.contains(bare) ? l[bare] : 0);
            const auto& memorias = MemoriasMedidas();
            if (const auto m = memorias.find(Nome(b, operacao)); m != memorias.end())
                fmt::print("{} peak memory: {:.0f} MB resident, {:.0f} MB over the start, SQLite {:.0f} MB\n",
                           operacao, m->second.picoRssMb, m->second.acimaDoInicioMb, m->second.picoSQLiteMb);
        }
    }
}

void RegistrarBanco(Banco& b) {
    Banco* p = &b;
    // Each runs once untimed first, so that both sides find warm caches.
    const auto registrar = [p](const char* nome, void (*passo)(Banco&), bool memoria) {
        Registrar(
            Nome(*p, nome), [p, passo] { passo(*p); }, [p, passo] { passo(*p); }, memoria);
    };
    registrar("layout 2 monthly", Layout2Mensal, true);
    registrar("layout 2 monthly [bare]", Layout2MensalBare, false);
    registrar("layout 1", Layout1SemAgrupar, true);
    registrar("layout 1 [bare]", Layout1Bare, false);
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
        pg->esquema.emplace(url, "saldoger");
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
    return ExecutarPrograma("bench_saldo_ger", argc, argv, Rodar);
}
