// Import-mode posting through the journal-entry module against a bare prepared INSERT of the same rows, on a
// company that uses cost centres (the debit accounts are split 60/40 over two cost centres), with the balance
// triggers on: VORN_BENCH_ROWS entries (100,000 by default) in a SQLite file and, with VORN_BENCH_DB, in a
// PostgreSQL schema of its own.
//
// - module: TVornDMLctoCtb created by name, SetImportacao(true) and SetAutomatico(true), rows appended and
//   posted, Salvar per batch of 1,000, each save its own transaction;
// - module in one transaction: the same inside the caller's transaction, as a process posting many entries
//   of its own does;
// - bare: one transaction, the entry and its two cost-centre lines through prepared INSERTs;
// - bare per batch: the same, committed every 1,000 entries as the module's saves commit.
// Each side starts from a fresh database with the same chart; the program prints the rows each wrote and,
// on SQLite, the statements per entry (counted by SQLite's trace hook, trigger programs apart).

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <cstdlib>
#include <optional>
#include <random>

namespace {

using namespace bench;

constexpr int kLctoModuloContas = 200;
constexpr std::size_t kLctoModuloLote = 1'000;
constexpr double kLctoModuloAlvo = 2.5;

struct LinhaLctoModulo {
    fw::Data data;
    int estab = 0;
    int deb = 0, cred = 0;
    fw::Decimal valor;
};

// What one side did: the rows it left and, on SQLite, the statements it ran.
struct ResultadoLctoModulo {
    std::int64_t lctoCtb = 0, lctoGer = 0, saldos = 0;
    std::int64_t comandos = 0, gatilhos = 0;
};

struct BancoLctoModulo {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::string aConferir; // the side whose rows are counted before the database is replaced
    std::map<std::string, ResultadoLctoModulo> resultados;
};

struct ContextoLctoModulo {
    PastaTemporaria pasta;
    std::vector<LinhaLctoModulo> linhas;
    std::vector<std::unique_ptr<BancoLctoModulo>> bancos;
    // Statements seen by the trace hook of the SQLite connection being measured.
    std::int64_t comandos = 0, gatilhos = 0;
};

ContextoLctoModulo& Ctx() {
    static ContextoLctoModulo ctx;
    return ctx;
}

std::size_t LancamentosLctoModulo() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : 100'000;
}

// Debit accounts 1..100 have the split, credit accounts 101..200 do not: two lines per entry.
void GerarLinhas() {
    auto& c = Ctx();
    std::mt19937_64 rng(1);
    const auto sorteio = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); };
    const fw::Data inicio(2024, 1, 1);
    const auto n = LancamentosLctoModulo();
    c.linhas.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        c.linhas.push_back(
            {inicio.AddDias(sorteio(0, 365)), 1, sorteio(1, kLctoModuloContas / 2),
             sorteio(kLctoModuloContas / 2 + 1, kLctoModuloContas),
             fw::Decimal(static_cast<long long>(sorteio(100, 5'000'000))).Divide(fw::Decimal(100LL), 2)});
}

int RastroLctoModulo(unsigned, void*, void*, void* x) {
    const char* sql = static_cast<const char*>(x);
    if (sql && sql[0] == '-' && sql[1] == '-')
        ++Ctx().gatilhos;
    else
        ++Ctx().comandos;
    return 0;
}

// Outside the timing: the rows the last measured side left and the statements it ran.
void ConferirPendente(BancoLctoModulo& b) {
    if (b.aConferir.empty() || !b.sessao) return;
    auto& c = Ctx();
    auto& r = b.resultados[b.aConferir];
    b.aConferir.clear();
    r.comandos = c.comandos;
    r.gatilhos = c.gatilhos;
    auto& con = b.sessao->GetConexao();
    const auto contar = [&](const char* sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); };
    r.lctoCtb = contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    r.lctoGer = contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1");
    r.saldos = contar("SELECT COUNT(*) FROM SALDOCTB WHERE CODIGOEMPRESA = 1");
}

// A fresh database with the whole schema (balance triggers included), the demonstration companies, and
// company 1's configuration, chart, cost centres and splits.
void NovoBanco(BancoLctoModulo& b) {
    // The statement counters are shared: the side measured last, on any database, is counted first.
    for (auto& medido : Ctx().bancos)
        ConferirPendente(*medido);
    b.sessao.reset();
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema) {
        b.esquema->Recriar();
        con = fw::Conexao::Abrir(b.esquema->Url());
    } else {
        con = fw::Conexao::Abrir("sqlite:" +
                                 (Ctx().pasta.Caminho() / fmt::format("lcto{}.db", ++b.rodada)).string());
    }
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    fw::Transacao t(*con);
    con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
    con->ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
        "INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', '2024-01-01')");
    con->ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    const auto conta = con->Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, "
                                     "CLASSIFCONTA, DESCRCONTA) VALUES (1, :c, "
                                     "2, :cl, 'Conta')");
    for (int i = 1; i <= kLctoModuloContas; ++i) {
        conta->BindTodos({i, fmt::format("1.{:04}", i)});
        conta->Executar();
    }
    con->ExecuteDirect("DELETE FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1");
    con->ExecuteDirect(
        "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
        "DESCRCENTROCUSTO) VALUES (1, 101, 2, '9.01', 'Centro'), (1, 102, 2, '9.02', 'Centro')");
    con->ExecuteDirect("DELETE FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = 1");
    const auto rateio = con->Preparar(
        "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) VALUES (1, :c, "
        ":cc, :p)");
    for (int i = 1; i <= kLctoModuloContas / 2; ++i)
        for (const auto& [centro, percentual] : {std::pair{101, "60"}, std::pair{102, "40"}}) {
            rateio->BindTodos({i, centro, fw::Decimal::Parse(percentual)});
            rateio->Executar();
        }
    con->ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
    con->ExecuteDirect(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Lançamento', 0)");
    con->ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    t.Confirmar();
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    auto& selecao = b.sessao->Selecao();
    selecao.SetParam("CodigoEmpresa", fw::Variant(1));
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
    Ctx().comandos = Ctx().gatilhos = 0;
    if (auto* lite = dynamic_cast<fw::ConexaoSQLite*>(&b.sessao->GetConexao()))
        sqlite3_trace_v2(lite->Handle(), SQLITE_TRACE_STMT, RastroLctoModulo, nullptr);
}

// `umaTransacao`: the saves run inside one transaction of the caller's, committed at the end.
void PostarPeloModulo(BancoLctoModulo& b, bool umaTransacao) {
    fw::EscopoSessao escopo(*b.sessao);
    std::optional<fw::Transacao> t;
    if (umaTransacao) t.emplace(b.sessao->GetConexao());
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<vorn::TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.SetAutomatico(true);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    auto& data = ds.FieldByName("DATALCTOCTB");
    auto& estab = ds.FieldByName("CODIGOESTAB");
    auto& deb = ds.FieldByName("CONTACTBDEB");
    auto& cred = ds.FieldByName("CONTACTBCRED");
    auto& hist = ds.FieldByName("CODIGOHISTCTB");
    auto& valor = ds.FieldByName("VALORLCTOCTB");
    std::size_t pendentes = 0;
    for (const auto& l : Ctx().linhas) {
        ds.Append();
        data.SetValue(fw::Variant(l.data));
        estab.SetValue(fw::Variant(l.estab));
        deb.SetValue(fw::Variant(l.deb));
        cred.SetValue(fw::Variant(l.cred));
        hist.SetValue(fw::Variant(1));
        valor.SetValue(fw::Variant(l.valor));
        ds.Post();
        if (++pendentes == kLctoModuloLote) {
            lcto.Salvar();
            pendentes = 0;
        }
    }
    if (pendentes) lcto.Salvar();
    if (t) t->Confirmar();
    fw::DestruirDMDefinitivo(dm);
}

// The rows the module writes for the same entries: keys from 1, the split of the debit account. `lote`:
// entries a transaction holds (0: all of them).
void InserirDireto(BancoLctoModulo& b, std::size_t lote) {
    auto& con = b.sessao->GetConexao();
    std::optional<fw::Transacao> t(std::in_place, con);
    const auto agora = fw::DataHora::Agora();
    const auto lcto = con.Preparar(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB, TRANSCTB, CODIGOUSUARIO, DATAHORALCTOCTB, "
        "ORIGEMDADO, CODIGOORIGLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED) VALUES (1, :k, :e, :d, 'LN', :db, "
        ":cr, "
        "1, :v, :k, :u, :h, 3, 'IP', '0', '0')");
    const auto ger = con.Preparar(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, :k, 1, :cc, :c, :d, :v, 1)");
    const auto usuario = b.sessao->GetUsuario().codigo;
    const fw::Decimal sessenta(60LL), cem(100LL);
    std::int64_t chave = 0;
    for (const auto& l : Ctx().linhas) {
        ++chave;
        lcto->BindTodos({chave, l.estab, l.data, l.deb, l.cred, l.valor, usuario, agora});
        lcto->Executar();
        const auto parte = (l.valor * sessenta).Divide(cem, 2);
        for (const auto& [centro, v] : {std::pair{101, parte}, std::pair{102, l.valor - parte}}) {
            ger->BindTodos({chave, centro, l.deb, l.data, v});
            ger->Executar();
        }
        if (lote && static_cast<std::size_t>(chave) % lote == 0) {
            t->Confirmar();
            t.emplace(con);
        }
    }
    t->Confirmar();
}

std::string Ms(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

void Imprimir(const Coletor& coletor) {
    for (auto& b : Ctx().bancos)
        ConferirPendente(*b);
    const auto n = Ctx().linhas.size();
    const auto razao = [](const std::optional<double>& a, const std::optional<double>& b) {
        return a && b ? fmt::format("{:.2f}x", *a / *b) : std::string();
    };
    const auto resultado = [](const std::optional<double>& a, const std::optional<double>& b) {
        return a && b ? (*a / *b <= kLctoModuloAlvo ? "PASS" : "OVER") : "NOT RUN";
    };
    // The module's saves each commit, as the bare per batch side does; in one transaction it meets the bare
    // side in one transaction.
    fmt::print("\n{:<44} {:>11} {:>10} {:>8} {:>7}  {:<7} {:>14} {:>8} {:>12} {:>8}  {:<7}\n",
               fmt::format("import {} entries with cost centres", n), "module ms", "bare ms", "ratio",
               "target", "result", "per batch ms", "ratio", "module 1 tx", "ratio", "result");
    for (const auto& b : Ctx().bancos) {
        const auto m = coletor.Ms(b->nome + " post [module]");
        const auto d = coletor.Ms(b->nome + " post [bare]");
        const auto l = coletor.Ms(b->nome + " post [bare per batch]");
        const auto u = coletor.Ms(b->nome + " post [module in one transaction]");
        fmt::print("{:<44} {:>11} {:>10} {:>8} {:>6.1f}x  {:<7} {:>14} {:>8} {:>12} {:>8}  {:<7}\n", b->nome,
                   Ms(m), Ms(d), razao(m, d), kLctoModuloAlvo, resultado(m, d), Ms(l), razao(m, l), Ms(u),
                   razao(u, d), resultado(u, d));
    }
    for (const auto& b : Ctx().bancos)
        for (const auto& [lado, r] : b->resultados) {
            fmt::print("{} {} rows: LCTOCTB {}  LCTOGER {}  SALDOCTB {}", b->nome, lado, r.lctoCtb, r.lctoGer,
                       r.saldos);
            if (!b->esquema)
                fmt::print("  statements per entry {:.2f} (trigger programs {:.2f})",
                           static_cast<double>(r.comandos) / static_cast<double>(n),
                           static_cast<double>(r.gatilhos) / static_cast<double>(n));
            fmt::print("\n");
        }
}

void RegistrarBanco(BancoLctoModulo& b) {
    Registrar(
        b.nome + " post [module]", [&b] { NovoBanco(b); },
        [&b] {
            PostarPeloModulo(b, false);
            b.aConferir = "module";
        });
    Registrar(
        b.nome + " post [module in one transaction]", [&b] { NovoBanco(b); },
        [&b] {
            PostarPeloModulo(b, true);
            b.aConferir = "module in one transaction";
        });
    Registrar(
        b.nome + " post [bare]", [&b] { NovoBanco(b); },
        [&b] {
            InserirDireto(b, 0);
            b.aConferir = "bare";
        });
    Registrar(
        b.nome + " post [bare per batch]", [&b] { NovoBanco(b); },
        [&b] {
            InserirDireto(b, kLctoModuloLote);
            b.aConferir = "bare per batch";
        });
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    GerarLinhas();
    auto& c = Ctx();
    c.bancos.push_back(std::make_unique<BancoLctoModulo>());
    c.bancos.back()->nome = "sqlite";
    if (const auto url = UrlPostgres(); !url.empty()) {
        c.bancos.push_back(std::make_unique<BancoLctoModulo>());
        c.bancos.back()->nome = "postgres";
        c.bancos.back()->esquema.emplace(url, "lcto");
    }
    for (auto& b : c.bancos)
        RegistrarBanco(*b);
    RodarEImprimir(Imprimir);
    for (auto& b : c.bancos)
        b->sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_lcto_modulo", argc, argv, Rodar);
}
