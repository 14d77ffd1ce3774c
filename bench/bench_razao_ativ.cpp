// The activity ledger (TVornDPConsultaRazaoAtiv, created by name as its callers do) over 300,000 activity
// lines (150,000 entries, each detailed on its debit and its credit account; 50 activities, 500 accounts)
// with the user's entry filter active, in both grouping modes, in a SQLite file; against one bare SQL query
// returning the same lines plus the two grouped previous-balance sums, read row by row, in the same run.
// Target: within 2x of the bare queries.

#include "bench/ApoioBench.h"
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

// Also the modulus of the entry formula, which places the credit account 1 to 499 positions after
// the debit one, wrapping round, so an entry's two accounts always differ.
constexpr int kContasRazaoAtiv = 500;
// An entry's activity is 1 + key % 50, the same on both of its sides: key 49 goes to activity 50
// and key 50 to activity 1.
constexpr int kAtividadesRazaoAtiv = 50;
constexpr int kLancamentosRazaoAtiv = 150'000;

// Carries the session and the row counts between the preparation, the passes and the report. The
// declaration order matters: on destruction the scope goes first, then the session, then the
// folder with the database file.
struct ContextoRazaoAtiv {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<fw::EscopoSessao> escopo;
    // Indexed by grouping mode, 1 or 2; slot 0 belongs to the bare pass.
    std::size_t linhas[3] = {0, 0, 0};
};

// A function-local static, so the temporary folder is made on first use.
ContextoRazaoAtiv& CtxRazaoAtiv() {
    static ContextoRazaoAtiv ctx;
    return ctx;
}

// Builds the data once for the three passes. Rows are loaded in order of dependence: the activity
// lines are selected from the entries, so those must be in place first.
void PrepararRazaoAtiv() {
    auto& ctx = CtxRazaoAtiv();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "razao_ativ.db").string()));
    ctx.escopo = std::make_unique<fw::EscopoSessao>(*ctx.sessao);
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome :
         {"EMPRESA", "ESTAB", "PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB", "CFGPLANOPADRAO", "OPCAOIFRS",
          "SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMESDEFASADO", "LCTOCTB", "LCTOATIVDIFERENC", "ATIVDIFERENC",
          "USUARIO", "HISTORICOCTB"}) {
        // Copied from the registry, so that dropping the triggers affects just this database's
        // tables.
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // Stored balances are not what is measured.
        t.gatilhos.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    // A single transaction spares a commit for each of the accounts and activities inserted one by
    // one.
    con.StartTransaction();
    for (const char* sql :
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')",
          "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz')",
          "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
          "VALUES "
          "(1, 1, -1, -1, 1)",
          "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (1, 'ANA')",
          "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda conforme documento')"})
        con.ExecuteDirect(sql);
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) VALUES (1, :pC, 2, :pCl, :pD)");
    for (int a = 0; a < kContasRazaoAtiv; ++a) {
        // The four groups share the accounts evenly: a = 7 gives account 1008 with classification
        // "4.002".
        const auto classif = fmt::format("{}.{:03}", a % 4 + 1, a / 4 + 1);
        conta->BindTodos(
            {fw::Variant(std::int64_t{1001 + a}), fw::Variant(classif), fw::Variant("Conta " + classif)});
        conta->Executar();
    }
    auto atividade = con.Preparar("INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, "
                                  "DATAINICIAL, DATAFINAL) VALUES (1, :pA, :pD, '2020-01-01', '2030-12-31')");
    // The two-digit number makes the descriptions sort as the codes do ("Atividade 02" before
    // "Atividade 10"), which matters because the bare query orders by description. The validity
    // dates in the statement, 2020 to 2030, cover every entry.
    for (int a = 1; a <= kAtividadesRazaoAtiv; ++a) {
        atividade->BindTodos({fw::Variant(std::int64_t{a}), fw::Variant(fmt::format("Atividade {:02}", a))});
        atividade->Executar();
    }
    // Entries from October 2023 to December 2024, one in ten of origin FI, each between two accounts.
    con.ExecuteDirect(fmt::format(
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < {1}) "
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
        "CODIGOUSUARIO) SELECT 1, i, 1, date('2023-10-01', '+' || (i % 458) || ' days'), "
        "1001 + (i * 7919) % {0}, 1001 + ((i * 7919) % {0} + 1 + (i % ({0} - 1))) % {0}, "
        "round(((i * 37) % 100000) / 100.0 + 1, 2), 'LN', CASE WHEN i % 10 = 0 THEN 'FI' ELSE 'CB' "
        "END, 1, 'doc ' || i, 1 FROM s",
        kContasRazaoAtiv, kLancamentosRazaoAtiv));
    // One pass per side, each copying every entry's full amount and date to its debit account with
    // nature 1 or its credit account with nature -1. The name is turned into a std::string because
    // comparing two char pointers would compare addresses, not text.
    for (const char* lado : {"CONTACTBDEB", "CONTACTBCRED"})
        con.ExecuteDirect(
            fmt::format("INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, "
                        "CODIGOATIVDIF, NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) SELECT 1, "
                        "CHAVELCTOCTB, {0}, 1 + CHAVELCTOCTB % {1}, {2}, DATALCTOCTB, VALORLCTOCTB, 1 "
                        "FROM LCTOCTB",
                        lado, kAtividadesRazaoAtiv, std::string(lado) == "CONTACTBDEB" ? 1 : -1));
    // Must come before the bare pass, whose separate connection sees committed rows only.
    con.Commit();
    // Gathers planner statistics from the loaded rows, so it follows the load.
    con.ExecuteDirect("ANALYZE");
    // The filter leaves out entries of origin FI dated within the range. The range covers every
    // generated date, so all 15,000 FI entries drop out and 135,000 remain. The condition in
    // RazaoAtivBare repeats these values by hand and must change with them.
    auto& globais = ctx.sessao->GetGlobais();
    globais.Gravar("gFiltroLctoCtbDataInicial", "01/01/2023");
    globais.Gravar("gFiltroLctoCtbDataFinal", "31/12/2024");
    globais.Gravar("gFiltroLctoCtb", "FI");
}

// The mode goes to the process as a parameter and is also the index for the row count, so it must
// be 1 or 2.
void RazaoAtiv(int modo) {
    auto& ctx = CtxRazaoAtiv();
    // Each pass works on a new instance, so neither mode starts from the other's result.
    auto dm = ctx.sessao->Servico<fw::Instancias>().CriarDMNovo("TVornDPConsultaRazaoAtiv");
    // A reference cast throws std::bad_cast if the name yields another kind of object, which stops
    // the pass at once. dp refers to the object behind dm and must not outlive it.
    auto& dp = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    // Entries run from 1 October 2023, offset 0, to 31 December 2024, offset 457. The first 92
    // offsets fall before this period and feed the previous balances; the rest are listed.
    dp.AplicarTextos({{"pCodigoEmpresa", "1"},
                      {"pDataInicial", "01/01/2024"},
                      {"pDataFinal", "31/12/2024"},
                      {"pTipoMesclarPlano", std::to_string(modo)}});
    dp.Executar();
    ctx.linhas[modo] = dp.Resultado("nClientDataSet").RecordCount();
}

// The same lines and the two grouped sums before the start, filtered entries left out, read row by row.
void RazaoAtivBare() {
    auto& ctx = CtxRazaoAtiv();
    const auto db = AbrirSQLite(ctx.pasta.Caminho() / "razao_ativ.db");
    // The spaces at both ends are needed, as the text is joined between a WHERE condition and an
    // ORDER BY or GROUP BY.
    const std::string filtro = " AND NOT (LC.DATALCTOCTB BETWEEN '2023-01-01' AND '2024-12-31' AND "
                               "LC.CODIGOORIGLCTOCTB IN ('FI')) ";
    const std::string linhas =
        "SELECT LA.CHAVELCTOCTB, LA.CODIGOATIVDIF, C.DESCRATIVDIF, LA.NATURLCTOCTB, LA.CONTACTB, "
        "PE.CLASSIFCONTA, "
        "PE.DESCRCONTA, LA.DATALCTOCTB, LA.VALORLCTOATIV, LC.CODIGOESTAB, LC.CODIGOORIGLCTOCTB, "
        "LC.CONTACTBDEB, "
        "LC.CONTACTBCRED, LC.CODIGOHISTCTB, LC.COMPLHIST, LC.VALORLCTOCTB, LC.CODIGOUSUARIO FROM "
        "LCTOATIVDIFERENC "
        "LA JOIN LCTOCTB LC ON LA.CODIGOEMPRESA = LC.CODIGOEMPRESA AND LA.CHAVELCTOCTB = LC.CHAVELCTOCTB "
        "JOIN "
        "ATIVDIFERENC C ON LA.CODIGOEMPRESA = C.CODIGOEMPRESA AND LA.CODIGOATIVDIF = C.CODIGOATIVDIF JOIN "
        "PLANOESPEC "
        "PE ON LA.CODIGOEMPRESA = PE.CODIGOEMPRESA AND LA.CONTACTB = PE.CONTACTB WHERE LA.DATALCTOCTB "
        "BETWEEN "
        "'2024-01-01' AND '2024-12-31' AND LA.CODIGOEMPRESA = 1 AND LC.TIPOLANCAMENTO IN ('LN', 'LS')" +
        filtro + "ORDER BY C.DESCRATIVDIF, LA.CODIGOATIVDIF, PE.CLASSIFCONTA, LA.CONTACTB, LA.DATALCTOCTB";
    // The common tail of the two sums, from FROM to the filter; each query adds its own columns
    // before it and its GROUP BY after it. Dates are ISO text, so the comparison with '2024-01-01'
    // follows calendar order.
    const std::string somas =
        "FROM LCTOATIVDIFERENC LG JOIN LCTOCTB LC ON LC.CODIGOEMPRESA = LG.CODIGOEMPRESA AND "
        "LC.CHAVELCTOCTB = LG.CHAVELCTOCTB WHERE LG.CODIGOEMPRESA = 1 AND LG.DATALCTOCTB < "
        "'2024-01-01' AND LC.TIPOLANCAMENTO IN ('LN', 'LS')" +
        filtro;
    std::size_t total = 0;
    // Three queries in turn: the lines, the sums by activity and nature, and the sums by activity,
    // account and nature. The second returns at most 100 rows, 50 activities by two natures.
    for (const auto& sql : {linhas,
                            "SELECT LG.CODIGOATIVDIF, LG.NATURLCTOCTB, SUM(LG.VALORLCTOATIV) " + somas +
                                "GROUP BY LG.CODIGOATIVDIF, LG.NATURLCTOCTB",
                            "SELECT LG.CODIGOATIVDIF, LG.CONTACTB, LG.NATURLCTOCTB, SUM(LG.VALORLCTOATIV) " +
                                somas + "GROUP BY LG.CODIGOATIVDIF, LG.CONTACTB, LG.NATURLCTOCTB"}) {
        auto st = PrepararSQLite(db.get(), sql);
        // Asked of each statement, since the three return 17, 3 and 4 columns.
        const int colunas = sqlite3_column_count(st.get());
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            // Each value is fetched as text, and DoNotOptimize keeps the compiler from discarding
            // the unused result, so the cost of reading every column stays in the measure.
            for (int c = 0; c < colunas; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st.get(), c));
            ++total;
        }
    }
    // Lines and sums together, so this count is not expected to equal those of the two modes.
    ctx.linhas[0] = total;
}

// Both modes are compared with the same bare result, which is why it is fetched once, before the
// loop.
void ImprimirRazaoAtiv(const Coletor& coletor) {
    auto& ctx = CtxRazaoAtiv();
    const auto b = coletor.Ms("activity ledger [bare]");
    const auto cb = coletor.CpuMs("activity ledger [bare]");
    fmt::print("\nactivity ledger: {} activity lines, {} activities, {} accounts, entry filter active\n",
               2 * kLancamentosRazaoAtiv, kAtividadesRazaoAtiv, kContasRazaoAtiv);
    fmt::print("{:<36} {:>10} {:>10} {:>8} {:>10}\n", "", "ms", "bare ms", "ratio", "CPU ratio");
    // These names must match the ones registered in RodarRazaoAtiv; a name without a result prints
    // NOT RUN and leaves its ratios blank.
    for (const char* nome : {"activity ledger, activity x account", "activity ledger, account x activity"}) {
        const auto a = coletor.Ms(nome);
        const auto ca = coletor.CpuMs(nome);
        fmt::print("{:<36} {:>10} {:>10} {:>8} {:>10}\n", nome, a ? fmt::format("{:.1f}", *a) : "NOT RUN",
                   b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "",
                   ca && cb ? fmt::format("{:.2f}x", *ca / *cb) : "");
    }
    fmt::print("rows: mode 1 {}, mode 2 {} (with group rows); bare {} (lines and sums)\n", ctx.linhas[1],
               ctx.linhas[2], ctx.linhas[0]);
}

// Unknown arguments return 2 before anything is built. The passes need the prepared database, and
// the session has to last until they have run.
int RodarRazaoAtiv(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    PrepararRazaoAtiv();
    // Lambdas fix the mode, giving the two groupings the same parameterless form as RazaoAtivBare.
    const auto modo1 = [] { RazaoAtiv(1); };
    const auto modo2 = [] { RazaoAtiv(2); };
    bench::Registrar("activity ledger, activity x account", modo1, modo1, false);
    bench::Registrar("activity ledger, account x activity", modo2, modo2, false);
    bench::Registrar("activity ledger [bare]", RazaoAtivBare, RazaoAtivBare, false);
    bench::RodarEImprimir(ImprimirRazaoAtiv);
    // The scope was made on the session, so it is released before it.
    CtxRazaoAtiv().escopo.reset();
    CtxRazaoAtiv().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_razao_ativ", argc, argv, RodarRazaoAtiv);
}
