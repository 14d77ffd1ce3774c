// The posting engine of the integrations with VORN_BENCH_ROWS entries (50,000 by default) and two
// cost-centre lines each against a bare prepared INSERT of the same rows, with the balance triggers on, in a
// SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own.
//
// - engine: TnDMContabilizaContabil::Contabilizar on filled input datasets (every entry numbered, posted
//   through the journal-entry module in import mode, its lines through the managerial module) and the commit;
// - bare: one transaction inserts the same entries and lines with two prepared INSERTs.
// Filling the input is the caller's work and is not timed. Each side starts from a fresh database with the
// same chart.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <cstdlib>
#include <optional>
#include <random>

namespace {

// GerarEntradas draws an offset from 1 to this count and adds it to 10, so the debit accounts in
// use are 11 to 110; the credit ones, added to 1000, are 1001 to 1100. NovoBancoContabiliza
// creates the chart from the same two constants, so every drawn account exists.
constexpr int kContabilizaContasDeb = 100;
constexpr int kContabilizaContasCred = 100;
// Highest accepted engine time over bare time: 900 ms against 300 ms is exactly 3.00 and still
// passes.
constexpr double kContabilizaAlvo = 3.0;

// Built once by GerarEntradas and then read by both sides, so engine and bare post identical rows.
// centro101 plus centro102 equals valor to the cent.
struct EntradaContabiliza {
    std::int64_t chave;
    int estab;
    fw::Data data;
    std::int64_t deb;
    std::int64_t cred;
    fw::Decimal valor;
    // The debit side split over cost centres 101 and 102.
    fw::Decimal centro101;
    fw::Decimal centro102;
};

// One database under test and the state its passes leave behind. The engine is built from the
// session, so it has to be released before the session is.
struct BancoContabiliza {
    std::string nome;
    std::optional<bench::EsquemaBench> esquema; // PostgreSQL
    // Counts up with each fresh SQLite database, giving ctb1.db, ctb2.db and so on, so no pass
    // opens the file of an earlier one.
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<vorn::TnDMContabilizaContabil> motor;
    fw::TnControleMensagem mensagens;
    // Side ("engine" or "bare") whose written rows are still to be counted; empty when nothing is
    // pending.
    std::string aConferir;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> gravados;
};

// Members are destroyed in reverse order, so the databases go before the temporary folder that
// holds the SQLite files.
struct ContextoContabiliza {
    bench::PastaTemporaria pasta;
    std::vector<EntradaContabiliza> entradas;
    std::vector<std::unique_ptr<BancoContabiliza>> bancos;
};

ContextoContabiliza& CtxContabiliza() {
    static ContextoContabiliza ctx;
    return ctx;
}

std::size_t LinhasContabiliza() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    // An unset or empty variable gives 50,000; with text in it the count comes from LinhasPedidas.
    return texto && *texto ? bench::LinhasPedidas() : 50'000;
}

// Debit accounts 11.. under 10 take cost-centre lines; credit accounts 1001.. under 1000 do not.
void GerarEntradas() {
    // Appends to the shared list, so it must run once: a second call would repeat the keys 1 to n.
    auto& c = CtxContabiliza();
    // The fixed seed makes the draws repeat from run to run, which keeps timings comparable.
    std::mt19937_64 rng(1);
    const auto sorteio = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); };
    const fw::Data inicio(2024, 1, 1);
    const auto n = LinhasContabiliza();
    c.entradas.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Drawn in whole cents, 1.00 to 50,000.00, and turned into a decimal with two places, so
        // no binary fraction enters the amounts.
        const auto centavos = sorteio(100, 5'000'000);
        const auto valor = fw::Decimal(static_cast<long long>(centavos)).Divide(fw::Decimal(100LL), 2);
        // Integer division drops an odd cent, and the other centre takes the remainder: 101 cents
        // give 1.01, split into 0.50 and 0.51.
        const auto metade = fw::Decimal(static_cast<long long>(centavos / 2)).Divide(fw::Decimal(100LL), 2);
        // The braces evaluate left to right, so the order of the random draws is fixed. The day
        // offset runs from 0 to 365 because 2024 has 366 days; the last one lands on 31 December,
        // still inside the exercise and the selected period.
        c.entradas.push_back({static_cast<std::int64_t>(i + 1), sorteio(1, 2),
                              inicio.AddDias(sorteio(0, 365)), 10 + sorteio(1, kContabilizaContasDeb),
                              1000 + sorteio(1, kContabilizaContasCred), valor, metade, valor - metade});
    }
}

// Counts what the last pass wrote, outside its timing. It must run while that pass's database is
// still open, hence the calls at the start of NovoBancoContabiliza and before printing.
void ConferirPendenteContabiliza(BancoContabiliza& b) {
    if (b.aConferir.empty() || !b.sessao) return;
    auto& con = b.sessao->GetConexao();
    // A later pass of the same side overwrites the pair, so the report shows the counts of the
    // last one.
    b.gravados[b.aConferir] = {
        con.ExecuteQuery("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")->Valor(0, 0).AsInt64(),
        con.ExecuteQuery("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1")->Valor(0, 0).AsInt64()};
    // Without this the next call would count again, by then in a fresh database, and replace the
    // real figures.
    b.aConferir.clear();
}

void NovoBancoContabiliza(BancoContabiliza& b) {
    ConferirPendenteContabiliza(b);
    // Engine first, then session: the engine was built on a reference to it. The session's
    // connection also has to be gone before the schema is recreated below.
    b.motor.reset();
    b.sessao.reset();
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema) {
        b.esquema->Recriar();
        con = fw::Conexao::Abrir(b.esquema->Url());
    } else {
        con = fw::Conexao::Abrir(
            "sqlite:" + (CtxContabiliza().pasta.Caminho() / fmt::format("ctb{}.db", ++b.rodada)).string());
    }
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    fw::Transacao t(*con);
    // Company 1's rows are deleted before each insert of this block, so the setup does not depend
    // on what the demo fill put there.
    con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
    con->ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                       "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', "
                       "'2024-01-01')");
    con->ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    const auto conta =
        con->Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                      "DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')");
    // Accounts 10 and 1000 are the type 1 parents; the loops add type 2 accounts below them by
    // classification, so i = 7 gives account 17 with "1.0007" and account 1007 with "2.0007".
    conta->BindTodos({10, 1, "1"});
    conta->Executar();
    conta->BindTodos({1000, 1, "2"});
    conta->Executar();
    for (int i = 1; i <= kContabilizaContasDeb; ++i) {
        conta->BindTodos({10 + i, 2, fmt::format("1.{:04}", i)});
        conta->Executar();
    }
    for (int i = 1; i <= kContabilizaContasCred; ++i) {
        conta->BindTodos({1000 + i, 2, fmt::format("2.{:04}", i)});
        conta->Executar();
    }
    con->ExecuteDirect("DELETE FROM PLESPECCENCUS WHERE CODIGOEMPRESA = 1");
    // One row for the parent account 10 is enough to cover the hundred accounts classified under
    // it.
    con->ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 10)");
    con->ExecuteDirect("DELETE FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1");
    con->ExecuteDirect(
        "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
        "DESCRCENTROCUSTO) VALUES (1, 100, 1, '1', 'Sintético'), (1, 101, 2, '1.01', 'Centro 101'), "
        "(1, 102, 2, '1.02', 'Centro 102')");
    con->ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
    con->ExecuteDirect(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Integração', 0)");
    // Starts the journal empty for company 1, so the later count holds just the rows of the pass.
    con->ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    t.Confirmar();
    // Moving the pointer does not move the connection object, so the reference given to the
    // transaction above stays valid until the function returns.
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    b.sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    auto& selecao = b.sessao->Selecao();
    // The period spans the whole range of dates GerarEntradas can draw.
    selecao.SetParam("CodigoEmpresa", fw::Variant(1));
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
}

// The input as an integration fills it: not timed.
void PrepararMotor(BancoContabiliza& b) {
    NovoBancoContabiliza(b);
    fw::EscopoSessao escopo(*b.sessao);
    b.motor = std::make_unique<vorn::TnDMContabilizaContabil>(*b.sessao);
    // Drops the previous pass's messages before the new engine gets the pointer. The list lives in
    // b, which stays at one heap address for the whole run.
    b.mensagens = {};
    b.motor->SetMsgTreeLista(&b.mensagens);
    auto& lctos = b.motor->cdsLctoCtb();
    auto& gers = b.motor->cdsLctoGer();
    for (const auto& e : CtxContabiliza().entradas) {
        lctos.Append();
        lctos.FieldByName("CodigoEmpresa").SetValue(fw::Variant(1));
        // In the input this key ties an entry to its two cost-centre lines, which carry the same
        // value.
        lctos.FieldByName("ChaveLctoCtb").SetValue(fw::Variant(e.chave));
        lctos.FieldByName("CodigoEstab").SetValue(fw::Variant(e.estab));
        lctos.FieldByName("CodigoLoteCtb").SetValue(fw::Variant(0));
        lctos.FieldByName("DataLctoCtb").SetValue(fw::Variant(e.data));
        lctos.FieldByName("ContaCtbDeb").SetValue(fw::Variant(e.deb));
        lctos.FieldByName("ContaCtbCred").SetValue(fw::Variant(e.cred));
        lctos.FieldByName("CodigoHistCtb").SetValue(fw::Variant(1));
        lctos.FieldByName("ValorLctoCtb").SetValue(fw::Variant(e.valor));
        lctos.Post();
        // Both lines go to the debit account with nature 1, as InserirDireto writes them; together
        // they add up to the entry's value.
        for (const auto& [centro, valor] : {std::pair{101, e.centro101}, std::pair{102, e.centro102}}) {
            gers.Append();
            gers.FieldByName("CodigoEmpresa").SetValue(fw::Variant(1));
            gers.FieldByName("ChaveLctoCtb").SetValue(fw::Variant(e.chave));
            gers.FieldByName("CodigoCentroCusto").SetValue(fw::Variant(centro));
            gers.FieldByName("NaturLctoCtb").SetValue(fw::Variant(1));
            gers.FieldByName("ContaCtb").SetValue(fw::Variant(e.deb));
            gers.FieldByName("DataLctoCtb").SetValue(fw::Variant(e.data));
            gers.FieldByName("ValorLctoGer").SetValue(fw::Variant(valor));
            gers.Post();
        }
    }
}

// The timed part of the engine side, commit included, because the bare side pays for its commit
// too. A failure is rolled back and passed on, so the pass does not end as if it had posted.
void RodarMotor(BancoContabiliza& b) {
    fw::EscopoSessao escopo(*b.sessao);
    fw::Transacao t(b.sessao->GetConexao());
    try {
        b.motor->Contabilizar();
    } catch (...) {
        t.Desfazer();
        throw;
    }
    t.Confirmar();
}

void InserirDireto(BancoContabiliza& b) {
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    // One timestamp and one user code serve the whole batch, so neither is looked up per row.
    const auto agora = fw::DataHora::Agora();
    const auto usuario = b.sessao->GetUsuario().codigo;
    // Values are bound in the order the placeholders appear: k, es, d, db, cr, v, u, a, t. The
    // entry's key goes in twice, first as CHAVELCTOCTB and last as TRANSCTB. A changed column list
    // needs the same change in BindTodos.
    const auto lcto = con.Preparar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, "
                                   "DATALCTOCTB, TIPOLANCAMENTO, CONTACTBDEB, "
                                   "CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, CODIGOUSUARIO, "
                                   "DATAHORALCTOCTB, ORIGEMDADO, CODIGOORIGLCTOCTB, "
                                   "TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED) VALUES (1, :k, :es, :d, 'LN', "
                                   ":db, :cr, :v, 1, :u, :a, 3, 'IP', "
                                   ":t, '0', '0')");
    const auto ger =
        con.Preparar("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, "
                     "CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, "
                     ":k, 1, :c, :ct, :d, :v, 3)");
    for (const auto& e : CtxContabiliza().entradas) {
        lcto->BindTodos({e.chave, e.estab, e.data, e.deb, e.cred, e.valor, usuario, agora, e.chave});
        lcto->Executar();
        for (const auto& [centro, valor] : {std::pair{101, e.centro101}, std::pair{102, e.centro102}}) {
            ger->BindTodos({e.chave, centro, e.deb, e.data, valor});
            ger->Executar();
        }
    }
    t.Confirmar();
}

// An absent measurement, for instance a side left out by a benchmark filter, prints as NOT RUN
// instead of a zero.
std::string MsContabiliza(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

void ImprimirContabiliza(const bench::Coletor& coletor) {
    // The last pass has no following setup to count its rows, so the pending count is taken here.
    for (auto& b : CtxContabiliza().bancos)
        ConferirPendenteContabiliza(*b);
    fmt::print("\n{:<32} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>7}  {}\n",
               fmt::format("posting engine, {} entries", CtxContabiliza().entradas.size()), "engine ms",
               "bare ms", "ratio", "engine cpu", "bare cpu", "cpu rt", "target", "result");
    for (const auto& b : CtxContabiliza().bancos) {
        const auto m = coletor.Ms(b->nome + " post [engine]");
        const auto d = coletor.Ms(b->nome + " post [bare]");
        const auto mc = coletor.CpuMs(b->nome + " post [engine]");
        const auto dc = coletor.CpuMs(b->nome + " post [bare]");
        // Needs both sides. The verdict rests on this elapsed-time ratio: 900 ms against 400 ms
        // gives 2.25x and PASS. The CPU ratio is printed without a verdict.
        const auto razao = m && d ? std::optional(*m / *d) : std::nullopt;
        fmt::print("{:<32} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>6.1f}x  {}\n", b->nome,
                   MsContabiliza(m), MsContabiliza(d), razao ? fmt::format("{:.2f}x", *razao) : "",
                   MsContabiliza(mc), MsContabiliza(dc), mc && dc ? fmt::format("{:.2f}x", *mc / *dc) : "",
                   kContabilizaAlvo, razao ? (*razao <= kContabilizaAlvo ? "PASS" : "OVER") : "NOT RUN");
    }
    for (const auto& b : CtxContabiliza().bancos)
        for (const auto& [lado, n] : b->gravados)
            fmt::print("{} {} rows: LCTOCTB {}, LCTOGER {}\n", b->nome, lado, n.first, n.second);
}

// The names built here must match the ones ImprimirContabiliza looks up. The lambdas keep a
// reference to b, which is valid because each database sits behind a unique_ptr in the static
// context.
void RegistrarBancoContabiliza(BancoContabiliza& b) {
    bench::Registrar(
        b.nome + " post [engine]", [&b] { PrepararMotor(b); },
        [&b] {
            RodarMotor(b);
            // Set after the posting returns, so a pass that threw leaves nothing to count; the
            // counting itself waits until the clock has stopped.
            b.aConferir = "engine";
        });
    bench::Registrar(
        b.nome + " post [bare]", [&b] { NovoBancoContabiliza(b); },
        [&b] {
            InserirDireto(b);
            b.aConferir = "bare";
        });
}

int RodarContabiliza(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    // Runs before any pass is registered, since setup and both timed bodies read the shared
    // entries.
    GerarEntradas();
    auto& c = CtxContabiliza();
    c.bancos.push_back(std::make_unique<BancoContabiliza>());
    c.bancos.back()->nome = "sqlite";
    if (const auto url = bench::UrlPostgres(); !url.empty()) {
        c.bancos.push_back(std::make_unique<BancoContabiliza>());
        c.bancos.back()->nome = "postgres";
        c.bancos.back()->esquema.emplace(url, "contabiliza");
    }
    for (auto& b : c.bancos)
        RegistrarBancoContabiliza(*b);
    bench::RodarEImprimir(ImprimirContabiliza);
    // Releases engines and sessions here, in that order, rather than leaving it to the destruction
    // of the static context at program exit.
    for (auto& b : c.bancos) {
        b->motor.reset();
        b->sessao.reset();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_contabiliza", argc, argv, RodarContabiliza);
}
