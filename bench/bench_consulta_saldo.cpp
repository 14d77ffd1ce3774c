// The balance consultation (TVornDPConsultaSaldoCtb, created by name as its callers do) run over a month in
// the daily grouping and opened whole ("Expandir Todos": every synthetic account and every day's entries),
// 3,000 analytic accounts, 5 establishments, 60,000 entries, in a SQLite file; against the balance engine's
// run over the same month plus one bare query of the month's entries, in the same run. Target: within 2x.

#include "bench/ApoioBench.h"
#include "core/entry_utilities/consultations/VornDPConsultaSaldoCtb_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <string>

namespace {

using bench::AbrirSQLite;
using bench::Coletor;
using bench::PastaTemporaria;
using bench::PrepararSQLite;

constexpr int kAnaliticasConsultaSaldo = 3'000;
constexpr int kEstabsConsultaSaldo = 5;
constexpr int kLancamentosConsultaSaldo = 60'000;

// State shared by the setup, both measured sides and the printout. The member order matters on
// destruction: escopo goes before the sessao it refers to, and sessao before the folder with its
// database.
struct ContextoConsultaSaldo {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<fw::EscopoSessao> escopo;
    // Codes of the four top accounts joined by semicolons, given to both sides as pContaCtb so
    // that they cover the same chart.
    std::string raizes;
    // Row counts of the latest passes: 0 is the opened tree, 1 the engine's result, 2 the entries
    // read by the bare query. A side that did not run leaves its zeros.
    std::size_t linhas[3] = {0, 0, 0};
};

ContextoConsultaSaldo& CtxConsultaSaldo() {
    static ContextoConsultaSaldo ctx;
    return ctx;
}

void PrepararConsultaSaldo() {
    auto& ctx = CtxConsultaSaldo();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "consulta_saldo.db").string()));
    // Kept open for the whole program, so the measured functions need no scope of their own.
    ctx.escopo = std::make_unique<fw::EscopoSessao>(*ctx.sessao);
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome :
         {"EMPRESA", "ESTAB", "PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB", "CFGPLANOPADRAO",
          "CALCPLANOESPEC", "OPCAOIFRS", "OPCAOMOEDAFUNCIONAL", "SALDOCTB", "SALDOCTBMENSAL",
          "SALDOCTBMESDEFASADO", "LCTOCTB", "HISTORICOCTB", "USUARIO"}) {
        // t is a copy, so clearing its triggers leaves the registered definition untouched.
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // The stored balances are written below from the entries at once.
        t.gatilhos.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "NATURGRUPO4) VALUES (1, 1, -1, -1, 1)");
    con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')");
    for (int e = 1; e <= kEstabsConsultaSaldo; ++e)
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) VALUES (1, :pE, :pA)",
                          {fw::Variant(e), fw::Variant(fmt::format("F{}", e))});
    // Groups "g", subgroups "g.s", titles "g.s.tt", analytic accounts "g.s.tt.nnn"; analytic codes from
    // 10001.
    auto cmd =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                     "TIPOCONTROLECONTABIL) VALUES (1, :pC, :pT, :pCl, :pD, 'LN')");
    // Writes one account through the single prepared insert; tipo is 1 for the synthetic levels
    // and 2 for the analytic accounts.
    const auto gravar = [&](std::int64_t codigo, int tipo, const std::string& classif) {
        cmd->BindTodos(
            {fw::Variant(codigo), fw::Variant(tipo), fw::Variant(classif), fw::Variant("Conta " + classif)});
        cmd->Executar();
    };
    std::vector<std::string> titulos;
    // Synthetic accounts take 4 + 20 + 200 = 224 consecutive codes from 1, well below the analytic
    // ones, which start at 10001.
    std::int64_t codigo = 1;
    for (int g = 1; g <= 4; ++g) {
        // Must read codigo before the next line advances it. Each group uses 1 + 5 + 50 = 56
        // codes, so the list ends up as "1;57;113;169".
        ctx.raizes += (ctx.raizes.empty() ? "" : ";") + std::to_string(codigo);
        gravar(codigo++, 1, std::to_string(g));
        for (int s = 1; s <= 5; ++s) {
            gravar(codigo++, 1, fmt::format("{}.{}", g, s));
            for (int t = 1; t <= 10; ++t) {
                titulos.push_back(fmt::format("{}.{}.{:02}", g, s, t));
                gravar(codigo++, 1, titulos.back());
            }
        }
    }
    for (int a = 0; a < kAnaliticasConsultaSaldo; ++a)
        gravar(10001 + a, 2, fmt::format("{}.{:03}", titulos[a % titulos.size()], a / titulos.size() + 1));
    // Numbers 1 to 60,000 drive every column, so the data is the same on each run. Entry 1 falls
    // on 2 January in establishment 2, debits 11920, credits 11922 and is worth 1.37. The credit
    // account lies 1 to 2,999 places after the debit one, modulo 3,000, so an entry never has the
    // same account on both sides. As 7919 and 3,000 share no factor, every account is debited 20
    // times.
    con.ExecuteDirect(
        fmt::format("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < {1}) "
                    "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "CONTACTBDEB, CONTACTBCRED, "
                    "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST) SELECT 1, i, "
                    "1 + i % {2}, "
                    "date('2024-01-01', '+' || (i % 31) || ' days'), 10001 + (i * 7919) % {0}, 10001 + ((i * "
                    "7919) % {0} + 1 "
                    "+ (i % ({0} - 1))) % {0}, round(((i * 37) % 100000) / 100.0 + 1, 2), 'LN', 'CB', 1, "
                    "'doc ' || i FROM s",
                    kAnaliticasConsultaSaldo, kLancamentosConsultaSaldo, kEstabsConsultaSaldo));
    // Splits each entry into a debit row and a credit row, then sums them by establishment,
    // account and day. With the triggers cleared, this statement is what fills the daily balances.
    con.ExecuteDirect(
        "INSERT INTO SALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, VALORDEB, "
        "VALORCRED) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTA, DATALCTOCTB, 'LN', SUM(D), SUM(C) FROM "
        "(SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB CONTA, DATALCTOCTB, VALORLCTOCTB D, 0 C FROM "
        "LCTOCTB UNION ALL SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBCRED, DATALCTOCTB, 0, VALORLCTOCTB "
        "FROM LCTOCTB) GROUP BY CODIGOEMPRESA, CODIGOESTAB, CONTA, DATALCTOCTB");
    // Sums the daily balances, so it must come after the insert above. A single fixed month is
    // enough because i % 31 keeps every entry within January.
    con.ExecuteDirect(
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, '2024-01-01', 'LN', "
        "SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB GROUP BY CODIGOEMPRESA, CODIGOESTAB, CONTACTB");
    con.Commit();
    // Gathers statistics from the filled tables, so that SQLite plans the measured queries with
    // the real row distribution.
    con.ExecuteDirect("ANALYZE");
}

// Creates a fresh consultation on every pass, so no pass starts with a tree that is already
// expanded. The measured work includes both the run and the expansion, which opens the rows the
// run produced.
void ConsultaSaldoAberta() {
    auto& ctx = CtxConsultaSaldo();
    auto dm = ctx.sessao->Servico<fw::Instancias>().CriarDMNovo("TVornDPConsultaSaldoCtb");
    auto& dp = dynamic_cast<vorn::TVornDPConsultaSaldoCtb&>(*dm);
    dp.AplicarTextos({{"pCodigoEmpresa", "1"},
                      {"pDataInicial", "01/01/2024"},
                      {"pDataFinal", "31/01/2024"},
                      {"pContaCtb", ctx.raizes},
                      {"pTipoCons", "1"}});
    dp.Executar();
    dp.ExpandirTodos();
    // Counted after the expansion, so it is the size of the whole tree and not of its closed top
    // rows.
    ctx.linhas[0] = static_cast<std::size_t>(dp.Resultado("nClientDataSet").RecordCount());
}

// The baseline: the balance engine over the same company, month and root accounts, followed by one
// plain read of the month's entries. Together they stand for the data the opened tree has to show.
void MotorEEntradas() {
    auto& ctx = CtxConsultaSaldo();
    auto& p = ctx.sessao->Servico<fw::Instancias>().CriarDMComo<fw::TnDMPowerParam>(
        "TVornDPGerarSaldoCtbIndividual", nullptr, "Bench");
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "2024-01-01"},
                     {"pDataFinal", "2024-01-31"},
                     {"pContaCtb", ctx.raizes},
                     {"pTipoAgruparData", "1"},
                     {"pTotalizarSintetica", "1"},
                     {"pConsiderarFiltroLctoCtb", "1"}});
    p.Executar();
    // The count has to be taken before DestruirDM below, since p refers to the instance destroyed
    // there.
    ctx.linhas[1] = static_cast<std::size_t>(p.Resultado("nClientDataSet").RecordCount());
    // Frees the instance named "Bench", so that the next pass creates it anew.
    ctx.sessao->Servico<fw::Instancias>().DestruirDM("TVornDPGerarSaldoCtbIndividual", "Bench");
    // Opens the same file through a separate SQLite handle, so the read bypasses the framework's
    // own query layer. The setup has already committed, which makes its rows visible here.
    const auto db = AbrirSQLite(ctx.pasta.Caminho() / "consulta_saldo.db");
    auto st = PrepararSQLite(
        db.get(), "SELECT L.CONTACTBDEB, L.CONTACTBCRED, L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, "
                  "L.VALORLCTOCTB, L.COMPLHIST, H.DESCRHISTCTB FROM LCTOCTB L LEFT JOIN HISTORICOCTB H ON "
                  "H.CODIGOHISTCTB = L.CODIGOHISTCTB WHERE L.CODIGOEMPRESA = 1 AND L.DATALCTOCTB BETWEEN "
                  "'2024-01-01' AND '2024-01-31'");
    std::size_t total = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        // Fetches all eight selected columns as text, so the baseline pays for reading the values
        // and not just for stepping; DoNotOptimize keeps the compiler from dropping the unused
        // results.
        for (int c = 0; c < 8; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st.get(), c));
        ++total;
    }
    ctx.linhas[2] = total;
}

// Looks the timings up by the names given to Registrar, so the texts must match exactly. A side
// without a timing prints "NOT RUN", and each ratio is left blank unless both of its figures
// exist.
void ImprimirConsultaSaldo(const Coletor& coletor) {
    auto& ctx = CtxConsultaSaldo();
    const auto a = coletor.Ms("balance tree opened whole");
    const auto b = coletor.Ms("engine run + month's entries [baseline]");
    const auto ca = coletor.CpuMs("balance tree opened whole");
    const auto cb = coletor.CpuMs("engine run + month's entries [baseline]");
    fmt::print("\n{:<40} {:>10} {:>12} {:>8} {:>10}\n", "", "ms", "baseline ms", "ratio", "CPU ratio");
    fmt::print("{:<40} {:>10} {:>12} {:>8} {:>10}\n", "balance tree opened whole",
               a ? fmt::format("{:.1f}", *a) : "NOT RUN", b ? fmt::format("{:.1f}", *b) : "NOT RUN",
               a && b ? fmt::format("{:.2f}x", *a / *b) : "",
               ca && cb ? fmt::format("{:.2f}x", *ca / *cb) : "");
    fmt::print("rows: tree {}, engine {}, entries {}\n", ctx.linhas[0], ctx.linhas[1], ctx.linhas[2]);
}

int RodarConsultaSaldo(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    // Stops with code 2 on an unknown argument, before the costly setup starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    PrepararConsultaSaldo();
    // Each side is passed both as its own preparation and as the measured step; neither needs
    // separate setup, as they only read the stored data.
    bench::Registrar("balance tree opened whole", ConsultaSaldoAberta, ConsultaSaldoAberta, false);
    bench::Registrar("engine run + month's entries [baseline]", MotorEEntradas, MotorEEntradas, false);
    bench::RodarEImprimir(ImprimirConsultaSaldo);
    // The scope was built on the session, so it has to be released first.
    CtxConsultaSaldo().escopo.reset();
    CtxConsultaSaldo().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_consulta_saldo", argc, argv, RodarConsultaSaldo);
}
