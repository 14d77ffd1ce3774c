// The entry consultation (TVornDPConsultaLcto) over 500,000 matching entries of 1,000 accounts with the
// user's filter hiding one in ten and the values converted into a foreign currency, against one bare SQL read
// of the same rows (target: within 2x); and the entry totals per establishment (TVornDPConsultaConjLcto) over
// 2,000,000 entries against one bare GROUP BY (target: within 1.2x). Both created by name as their callers
// do, in a SQLite file, in the same run.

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

constexpr int kContasConsultas = 1'000;
constexpr int kEstabsConsultas = 5;
// Company 1 holds the consultation's entries, company 2 the totals' ones.
constexpr int kLancamentosConsulta = 500'000;
// Counts of 500,000 and 2,000,000 spread evenly over five establishments, so company 2 has 400,000
// entries in each of them.
constexpr int kLancamentosConjunto = 2'000'000;

// The declaration order matters at destruction: members go in reverse, so the scope leaves before
// the session it refers to, and the session closes the database before the folder object goes.
struct ContextoConsultas {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<fw::EscopoSessao> escopo;
    // Rows of the last run of each side: 0 is the consultation, 1 its bare read, 2 the totals and
    // 3 their bare query. The report prints them so that both sides can be seen to cover the same
    // data.
    std::size_t linhas[4] = {0, 0, 0, 0};
};

ContextoConsultas& CtxConsultas() {
    static ContextoConsultas ctx;
    return ctx;
}

void PrepararConsultas() {
    auto& ctx = CtxConsultas();
    // The session writes to a file on disk, not to memory, because the bare sides open the same
    // file through a connection of their own.
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "consultas.db").string()));
    // The scope is kept in the context rather than in a local, so it stays open after this
    // function returns and covers the measured runs.
    ctx.escopo = std::make_unique<fw::EscopoSessao>(*ctx.sessao);
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome : {"EMPRESA", "ESTAB", "PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB", "OPCAOIFRS",
                             "OPCAOMOEDAFUNCIONAL", "MOEDA", "COTACAO", "ZERAMENTOCTBMOEDA", "SALDOCTB",
                             "SALDOCTBMENSAL", "SALDOCTBMESDEFASADO", "LCTOCTB", "USUARIO", "HISTORICOCTB"}) {
        // A copy of the registered definition is taken, so clearing the triggers below leaves the
        // registry as it was. Each name must be registered, since the result is dereferenced
        // directly.
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // Stored balances are not what is measured.
        t.gatilhos.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    // One transaction covers the whole load. Without it SQLite would commit every insert on its
    // own, including the thousand account rows.
    con.StartTransaction();
    for (const char* sql :
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Consulta'), (2, 'Conjunto')",
          "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CONTROLAFECHAM) VALUES (1, 1), (2, 2)",
          "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (1, 'ANA')",
          "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda conforme documento')",
          "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (2, 'Dólar', 1)"})
        con.ExecuteDirect(sql);
    for (int e = 1; e <= kEstabsConsultas; ++e)
        for (int empresa : {1, 2})
            con.ExecuteDirect(
                "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) VALUES (:pE, :pS, :pA)",
                {fw::Variant(empresa), fw::Variant(e), fw::Variant(fmt::format("Filial {}", e))});
    // One quotation a day over 2024.
    con.ExecuteDirect(
        "WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < 365) INSERT INTO "
        "COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) SELECT 2, date('2024-01-01', '+' || i || "
        "' days'), 5 + (i % 7) / 10.0 FROM d");
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA, TIPOCONTROLECONTABIL) VALUES (1, :pC, 2, :pCl, :pD, 'LN')");
    for (int a = 0; a < kContasConsultas; ++a) {
        // The pair of remainder and quotient is different for each account: a = 0 gives 1.0001, a
        // = 5 gives 2.0002 and a = 999 gives 4.0250. The account codes run from 1001 to 2000, the
        // range the entries draw from.
        const auto classif = fmt::format("{}.{:04}", a % 4 + 1, a / 4 + 1);
        conta->BindTodos(
            {fw::Variant(std::int64_t{1001 + a}), fw::Variant(classif), fw::Variant("Conta " + classif)});
        conta->Executar();
    }
    // Entries over 2024, one in ten of origin FI, each between two accounts.
    const auto lancamentos = [&](int empresa, int quantidade, int inicio) {
        // Entry i = 1 debits 1001 + 919 = 1920 and credits 1001 + 921 = 1922, with value 1.37. The
        // credit is shifted from the debit by 1 to 999 places modulo 1,000, so the two accounts
        // never coincide. Values lie between 1.00 and 1,000.99, so no entry is lost to the tests
        // for a zero value. Dates cover the 366 days that have a quotation. Origin FI falls on
        // multiples of ten, which all belong to establishment 1.
        con.ExecuteDirect(fmt::format(
            "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < {1}) "
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
            "CODIGOUSUARIO, TRANSCTB) SELECT {2}, {3} + i, 1 + i % {4}, date('2024-01-01', '+' || (i % 366) "
            "|| "
            "' days'), 1001 + (i * 7919) % {0}, 1001 + ((i * 7919) % {0} + 1 + (i % ({0} - 1))) % {0}, "
            "round(((i * 37) % 100000) / 100.0 + 1, 2), 'LN', CASE WHEN i % 10 = 0 THEN 'FI' ELSE 'CB' END, "
            "1, "
            "'doc ' || i, 1, i FROM s",
            kContasConsultas, quantidade, empresa, inicio, kEstabsConsultas));
    };
    // The last argument shifts the keys: company 1 gets 1 to 500,000 and company 2 gets 500,001 to
    // 2,500,000, so no key is repeated between them.
    lancamentos(1, kLancamentosConsulta, 0);
    lancamentos(2, kLancamentosConjunto, kLancamentosConsulta);
    // The bare sides read through another connection, which sees these rows only once they are
    // committed.
    con.Commit();
    // The statistics are gathered after the load, so that SQLite plans the queries of both sides
    // from the real row counts.
    con.ExecuteDirect("ANALYZE");
    auto& globais = ctx.sessao->GetGlobais();
    // The period equals the one passed as parameters and covers every entry, so only the origin
    // given below takes rows away. The bare query states the same condition as NOT IN ('FI').
    globais.Gravar("gFiltroLctoCtbDataInicial", "01/01/2024");
    globais.Gravar("gFiltroLctoCtbDataFinal", "31/12/2024");
    globais.Gravar("gFiltroLctoCtb", "FI");
}

// Creates a new instance on each call, so creation, parameters and execution are all part of the
// measured time. The parameters must be applied before the process runs, and the rows are counted
// while the instance that owns the result is still alive.
std::size_t RodarProcessoConsultas(const char* classe,
                                   const std::vector<std::pair<std::string, std::string>>& p,
                                   const char* resultado) {
    auto& ctx = CtxConsultas();
    auto dm = ctx.sessao->Servico<fw::Instancias>().CriarDMNovo(classe);
    // The cast is to a reference, so a class that is not a parameterised process ends in
    // std::bad_cast instead of a null pointer.
    auto& dp = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    dp.AplicarTextos(p);
    dp.Executar();
    return static_cast<std::size_t>(dp.Resultado(resultado).RecordCount());
}

// Currency 2 is the one loaded with a quotation for every day of the period.
void ConsultaLctoBench() {
    CtxConsultas().linhas[0] = RodarProcessoConsultas("TVornDPConsultaLcto",
                                                      {{"pCodigoEmpresa", "1"},
                                                       {"pDataInicial", "01/01/2024"},
                                                       {"pDataFinal", "31/12/2024"},
                                                       {"pCodigoMoeda", "2"}},
                                                      "nClientDataSetMem");
}

// The same rows with their history and user, read row by row; the filtered ones left out in SQL.
void ConsultaLctoBare() {
    auto& ctx = CtxConsultas();
    // Opening the file and preparing the statement are inside the measured function too.
    const auto db = AbrirSQLite(ctx.pasta.Caminho() / "consultas.db");
    auto st = PrepararSQLite(
        db.get(),
        "SELECT L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.NUMERODCTO, L.CODIGOORIGLCTOCTB, "
        "L.CONTACTBDEB, "
        "L.CONTACTBCRED, L.CODIGOHISTCTB, L.COMPLHIST, L.VALORLCTOCTB, L.CODIGOUSUARIO, L.TRANSCTB, "
        "L.TIPOLANCAMENTO, H.DESCRHISTCTB, U.NOMEUSUARIO FROM LCTOCTB L LEFT JOIN HISTORICOCTB H ON "
        "L.CODIGOHISTCTB = H.CODIGOHISTCTB LEFT JOIN USUARIO U ON L.CODIGOUSUARIO = U.CODIGOUSUARIO WHERE "
        "L.CODIGOEMPRESA = 1 AND L.VALORLCTOCTB <> 0 AND L.DATALCTOCTB >= '2024-01-01' AND L.DATALCTOCTB <= "
        "'2024-12-31' AND NOT (L.CODIGOORIGLCTOCTB IN ('FI'))");
    std::size_t total = 0;
    // The query returns 450,000 rows, the 500,000 entries less the 50,000 of origin FI. The joins
    // add none, because there is a single history and a single user.
    const int colunas = sqlite3_column_count(st.get());
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        // SQLite produces the text of a column only when asked, so each of the 15 columns is read.
        // DoNotOptimize keeps the compiler from dropping the unused results.
        for (int c = 0; c < colunas; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st.get(), c));
        ++total;
    }
    ctx.linhas[1] = total;
}

void ConjLctoBench() {
    CtxConsultas().linhas[2] = RodarProcessoConsultas(
        "TVornDPConsultaConjLcto",
        {{"pCodigoEmpresa", "2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}},
        "nClientDataSet");
}

// Builds three grouped selects joined by UNION ALL: entries with a debit account, entries with a
// credit account, and all entries. Each one gives a row per establishment, 3 x 5 = 15 in total.
void ConjLctoBare() {
    auto& ctx = CtxConsultas();
    const auto db = AbrirSQLite(ctx.pasta.Caminho() / "consultas.db");
    std::string sql;
    for (const char* lado : {" AND CONTACTBDEB IS NOT NULL", " AND CONTACTBCRED IS NOT NULL", ""}) {
        // The separator goes in only when a select is already there, so the text neither starts
        // nor ends with UNION ALL.
        if (!sql.empty()) sql += " UNION ALL ";
        sql += std::string("SELECT CODIGOESTAB, COUNT(CHAVELCTOCTB), SUM(VALORLCTOCTB) FROM LCTOCTB WHERE "
                           "CODIGOEMPRESA = 2 AND DATALCTOCTB BETWEEN '2024-01-01' AND '2024-12-31'") +
               lado + " AND VALORLCTOCTB <> 0 GROUP BY CODIGOESTAB";
    }
    auto st = PrepararSQLite(db.get(), sql);
    std::size_t total = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st.get(), 2));
        ++total;
    }
    ctx.linhas[3] = total;
}

void ImprimirConsultas(const Coletor& coletor) {
    auto& ctx = CtxConsultas();
    fmt::print("\n{:<44} {:>10} {:>10} {:>8} {:>10}\n", "", "ms", "bare ms", "ratio", "CPU ratio");
    // A name without a measurement prints NOT RUN and leaves its ratios blank. Otherwise the ratio
    // is the process over the bare side: 300 ms against 150 ms prints 2.00x.
    const auto linha = [&](const char* nome, const char* bare) {
        const auto a = coletor.Ms(nome);
        const auto b = coletor.Ms(bare);
        const auto ca = coletor.CpuMs(nome);
        const auto cb = coletor.CpuMs(bare);
        fmt::print("{:<44} {:>10} {:>10} {:>8} {:>10}\n", nome, a ? fmt::format("{:.1f}", *a) : "NOT RUN",
                   b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "",
                   ca && cb ? fmt::format("{:.2f}x", *ca / *cb) : "");
    };
    // These texts are the lookup keys of the measurements and must match the registered names
    // letter for letter.
    linha("entry consultation, filter and currency", "entry consultation [bare]");
    linha("entry totals per establishment", "entry totals [bare GROUP BY]");
    fmt::print("rows: consultation {} (bare {}), totals {} (bare {} groups)\n", ctx.linhas[0], ctx.linhas[1],
               ctx.linhas[2], ctx.linhas[3]);
}

int RodarConsultas(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; anything left over ends the program with code 2
    // before the costly load starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    PrepararConsultas();
    // The same function is given as the untimed preparation and as the measured step, so the work
    // has already run once when the timing starts.
    bench::Registrar("entry consultation, filter and currency", ConsultaLctoBench, ConsultaLctoBench, false);
    bench::Registrar("entry consultation [bare]", ConsultaLctoBare, ConsultaLctoBare, false);
    bench::Registrar("entry totals per establishment", ConjLctoBench, ConjLctoBench, false);
    bench::Registrar("entry totals [bare GROUP BY]", ConjLctoBare, ConjLctoBare, false);
    bench::RodarEImprimir(ImprimirConsultas);
    // The scope refers to the session and has to be released first. Both are released here rather
    // than at the destruction of static objects.
    CtxConsultas().escopo.reset();
    CtxConsultas().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_consultas", argc, argv, RodarConsultas);
}
