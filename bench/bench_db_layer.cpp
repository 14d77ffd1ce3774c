// Overhead of the database layer against the bare driver, both measured in the same run on the same data:
// a bulk insert of entries in one transaction and a per-account aggregate. Each benchmark runs once; the
// table printed at the end gives the layer/bare ratio of each pair against the 1.2x target.
//
// VORN_BENCH_ROWS: entries to insert (default 1,000,000). VORN_BENCH_DB: a postgresql:// URL to also
// measure PostgreSQL, in a schema of its own dropped at the end.

#include "bench/ApoioBench.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
namespace fs = std::filesystem;

// Every generated entry uses this one company, so within the two-column primary key it is
// CHAVELCTOCTB alone that keeps rows distinct.
constexpr int kEmpresa = 1;
constexpr int kContas = 2'000;
constexpr int kDias = 1'096; // 2022-01-01 .. 2024-12-31
// Upper bound of one entry in cents, 1,000,000.00, well inside NUMERIC(18,2).
constexpr std::int64_t kMaxCentavos = 100'000'000;
constexpr double kMeta = 1.2;

// The inserts depend on this order: the named parameters, the ? markers and $1 to $7 all follow
// it, so a change here must be repeated in each insert.
constexpr const char* kColunas =
    "CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, HISTORICO";

// One generated entry, carrying each value both as the layer takes it and as a bare driver binds it.
struct Lancamento {
    std::int64_t chave = 0;
    std::int64_t debito = 0;
    std::int64_t credito = 0;
    // The amount in whole cents is the source of the other two forms: 12345 becomes 123.45 both as
    // valor and as valorReal, while the libpq insert formats its text from the cents.
    std::int64_t centavos = 0;
    fw::Decimal valor;
    double valorReal = 0;
    fw::Data data;
    // Formatted during generation, so the bare inserts do not spend measured time turning dates
    // into text.
    std::string dataIso;
    std::string historico;
};

// An account's total as an exact decimal. The defaulted equality compares account, total and
// count, which is what the exactness check at the end relies on.
struct Soma {
    std::int64_t conta = 0;
    fw::Decimal valor;
    std::int64_t qtd = 0;
    friend bool operator==(const Soma&, const Soma&) = default;
};

// The bare counterpart of Soma, with the total as a double; it is never compared with the expected
// sums.
struct SomaReal {
    std::int64_t conta = 0;
    double valor = 0;
    std::int64_t qtd = 0;
};

// All the distributions draw from one generator, so adding, removing or reordering a draw changes
// every value after it even though the seed stays the same.
std::vector<Lancamento> GerarLancamentos(std::size_t n) {
    std::mt19937_64 gerador(20240531); // fixed: every run measures the same data
    std::uniform_int_distribution<std::int64_t> conta(1, kContas);
    // Both bounds are inclusive: offsets 0 to 1095 cover 365 + 365 + 366 days, ending on
    // 2024-12-31.
    std::uniform_int_distribution<int> dia(0, kDias - 1);
    std::uniform_int_distribution<std::int64_t> centavos(1, kMaxCentavos);
    const fw::Data inicio(2022, 1, 1);
    std::vector<Lancamento> linhas(n);
    for (std::size_t i = 0; i < n; ++i) {
        Lancamento& l = linhas[i];
        l.chave = static_cast<std::int64_t>(i) + 1;
        l.debito = conta(gerador);
        // Draws again until the credit account differs from the debit one. This ends because
        // kContas is greater than 1; with a single account it would loop forever.
        do {
            l.credito = conta(gerador);
        } while (l.credito == l.debito);
        l.centavos = centavos(gerador);
        l.valor = fw::Decimal::FromRaw(l.centavos, 2);
        l.valorReal = static_cast<double>(l.centavos) / 100.0;
        l.data = inicio.AddDias(dia(gerador));
        l.dataIso = l.data.ToISO();
        // The number wraps at 100,000, so entry 100,000 reads "PAGTO NF 0". The longest text is 25
        // characters, within VARCHAR(100).
        l.historico = fmt::format("PAGTO NF {} CONTA {}", l.chave % 100'000, l.credito);
    }
    return linhas;
}

// Computes in memory what the aggregate query should answer. The map iterates by ascending
// account, matching the ORDER BY, and an account without debits gets no element, just as GROUP BY
// gives it no row. Debits of 10.00 and 2.50 to account 7 give {7, 12.50, 2}.
std::vector<Soma> SomasEsperadas(const std::vector<Lancamento>& linhas) {
    std::map<std::int64_t, Soma> porConta;
    for (const auto& l : linhas) {
        Soma& s = porConta[l.debito];
        s.conta = l.debito;
        s.valor += l.valor;
        ++s.qtd;
    }
    std::vector<Soma> somas;
    for (const auto& [conta, s] : porConta)
        somas.push_back(s);
    return somas;
}

std::string SqlCriar(std::string_view tabela) {
    return fmt::format(
        "CREATE TABLE {} (CODIGOEMPRESA INTEGER NOT NULL, CHAVELCTOCTB BIGINT NOT NULL, "
        "DATALCTOCTB DATE, CONTACTBDEB BIGINT, CONTACTBCRED BIGINT, VALORLCTOCTB NUMERIC(18,2), "
        "HISTORICO VARCHAR(100), PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB))",
        tabela);
}

// One query text for the layer and both bare drivers, so they do the same work. Readers take the
// columns by position, and the ORDER BY is needed because the result is compared element by
// element with SomasEsperadas.
std::string SqlAgregar(std::string_view tabela) {
    return fmt::format("SELECT CONTACTBDEB, SUM(VALORLCTOCTB), COUNT(*) FROM {} GROUP BY CONTACTBDEB "
                       "ORDER BY CONTACTBDEB",
                       tabela);
}

// ---- Through the layer (the same code for every database) ----
// The measured operations are kept out of line so that a profile names each one.

void RecriarCamada(fw::Conexao& con, std::string_view tabela) {
    // Keys restart at 1 in every insert pass, so filling a table that still held rows would break
    // the primary key.
    con.ExecuteDirect(fmt::format("DROP TABLE IF EXISTS {}", tabela));
    con.ExecuteDirect(SqlCriar(tabela));
}

[[gnu::noinline]] void InserirCamada(fw::Conexao& con, std::string_view tabela,
                                     const std::vector<Lancamento>& linhas) {
    // Declared before the command, so the command is destroyed first, also when an exception
    // leaves the loop.
    fw::Transacao transacao(con);
    auto cmd = con.Preparar(fmt::format("INSERT INTO {} ({}) VALUES (:pCodigoEmpresa, :pChaveLctoCtb, "
                                        ":pDataLctoCtb, :pContaCtbDeb, :pContaCtbCred, :pValorLctoCtb, "
                                        ":pHistorico)",
                                        tabela, kColunas));
    for (const auto& l : linhas) {
        cmd->Bind("pCodigoEmpresa", kEmpresa);
        cmd->Bind("pChaveLctoCtb", l.chave);
        cmd->Bind("pDataLctoCtb", l.data);
        cmd->Bind("pContaCtbDeb", l.debito);
        cmd->Bind("pContaCtbCred", l.credito);
        cmd->Bind("pValorLctoCtb", l.valor);
        cmd->Bind("pHistorico", l.historico);
        cmd->Executar();
    }
    transacao.Confirmar();
}

[[gnu::noinline]] std::vector<Soma> AgregarCamada(fw::Conexao& con, std::string_view tabela) {
    auto cmd = con.Preparar(SqlAgregar(tabela));
    cmd->Abrir();
    std::vector<Soma> somas;
    // The total is read as a decimal, not a double, so that it can be compared exactly. A table
    // without rows gives an empty vector.
    while (cmd->Proximo())
        somas.push_back({cmd->GetInt64(0), cmd->GetDecimal(1), cmd->GetInt64(2)});
    return somas;
}

// ---- Bare SQLite ----

void RecriarSQLite(sqlite3* db) {
    ExecSQLite(db, "DROP TABLE IF EXISTS LCTO");
    ExecSQLite(db, SqlCriar("LCTO"));
}

[[gnu::noinline]] void InserirSQLite(sqlite3* db, const std::vector<Lancamento>& linhas) {
    // Takes the write lock at the start rather than at the first insert, and keeps all rows in one
    // transaction instead of one commit per row.
    ExecSQLite(db, "BEGIN IMMEDIATE");
    auto st = PrepararSQLite(db, fmt::format("INSERT INTO LCTO ({}) VALUES (?, ?, ?, ?, ?, ?, ?)", kColunas));
    for (const auto& l : linhas) {
        sqlite3_bind_int(st.get(), 1, kEmpresa);
        sqlite3_bind_int64(st.get(), 2, l.chave);
        // SQLITE_STATIC means SQLite keeps the pointer without copying, so the string in linhas
        // must stay alive and unchanged until the step has run.
        sqlite3_bind_text(st.get(), 3, l.dataIso.c_str(), static_cast<int>(l.dataIso.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st.get(), 4, l.debito);
        sqlite3_bind_int64(st.get(), 5, l.credito);
        sqlite3_bind_double(st.get(), 6, l.valorReal);
        sqlite3_bind_text(st.get(), 7, l.historico.c_str(), static_cast<int>(l.historico.size()),
                          SQLITE_STATIC);
        if (sqlite3_step(st.get()) != SQLITE_DONE) FalhaSQLite(db);
        // A statement must be reset before it can be bound again. Reset keeps the old bindings,
        // but the next pass overwrites all seven.
        sqlite3_reset(st.get());
    }
    ExecSQLite(db, "COMMIT");
}

[[gnu::noinline]] std::vector<SomaReal> AgregarSQLite(sqlite3* db) {
    auto st = PrepararSQLite(db, SqlAgregar("LCTO"));
    std::vector<SomaReal> somas;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        somas.push_back({sqlite3_column_int64(st.get(), 0), sqlite3_column_double(st.get(), 1),
                         sqlite3_column_int64(st.get(), 2)});
    // The loop also ends on an error, so this check tells a complete result from one cut short.
    if (rc != SQLITE_DONE) FalhaSQLite(db);
    return somas;
}

// ---- Bare libpq ----

struct FecharPG {
    void operator()(PGconn* pg) const { PQfinish(pg); }
};
struct LimparPG {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PG = std::unique_ptr<PGconn, FecharPG>;
using ResultadoPG = std::unique_ptr<PGresult, LimparPG>;

// Takes ownership before looking at the status, so the result is freed on the throwing path too;
// the exception copies the message first. libpq reports a null result as PGRES_FATAL_ERROR, so
// that throws as well.
ResultadoPG ExigirPG(PGresult* bruto, ExecStatusType esperado) {
    ResultadoPG r(bruto);
    if (PQresultStatus(r.get()) != esperado) throw std::runtime_error(PQresultErrorMessage(r.get()));
    return r;
}

// For statements that return no rows: a SELECT answers PGRES_TUPLES_OK and would throw here.
void ExecPG(PGconn* pg, const std::string& sql) {
    ExigirPG(PQexec(pg, sql.c_str()), PGRES_COMMAND_OK);
}

PG ConectarPG(const std::string& url) {
    // On a failed connection libpq still returns an object that holds the error text and must be
    // closed, hence the wrapping before the status check.
    PG pg(PQconnectdb(url.c_str()));
    if (PQstatus(pg.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg.get()));
    ExecPG(pg.get(), "SET client_min_messages TO WARNING"); // no notices from DROP ... IF EXISTS
    return pg;
}

[[gnu::noinline]] void InserirPG(PGconn* pg, std::string_view tabela, const std::vector<Lancamento>& linhas) {
    ExecPG(pg, "BEGIN");
    auto sql = fmt::format("INSERT INTO {} ({}) VALUES ($1, $2, $3, $4, $5, $6, $7)", tabela, kColunas);
    // With no parameter types given, the server infers them from the target columns.
    ExigirPG(PQprepare(pg, "inserir", sql.c_str(), 7, nullptr), PGRES_COMMAND_OK);
    const std::string empresa = std::to_string(kEmpresa);
    // An int64 needs at most 20 characters plus the terminator, so 24 is enough. The buffers are
    // reused for each row.
    char chave[24], debito[24], credito[24], valor[32];
    // The values travel as terminated text. The two-digit padding of the cents matters: 12305
    // becomes "123.05", where unpadded it would read "123.5".
    for (const auto& l : linhas) {
        *fmt::format_to(chave, "{}", l.chave) = '\0';
        *fmt::format_to(debito, "{}", l.debito) = '\0';
        *fmt::format_to(credito, "{}", l.credito) = '\0';
        *fmt::format_to(valor, "{}.{:02}", l.centavos / 100, l.centavos % 100) = '\0';
        const char* valores[] = {empresa.c_str(), chave, l.dataIso.c_str(),  debito,
                                 credito,         valor, l.historico.c_str()};
        ExigirPG(PQexecPrepared(pg, "inserir", 7, valores, nullptr, nullptr, 0), PGRES_COMMAND_OK);
    }
    // Prepared statements last as long as the session, so without this a second pass on the same
    // connection would fail on the duplicate name.
    ExecPG(pg, "DEALLOCATE inserir");
    ExecPG(pg, "COMMIT");
}

[[gnu::noinline]] std::vector<SomaReal> AgregarPG(PGconn* pg, std::string_view tabela) {
    ExigirPG(PQprepare(pg, "agregar", SqlAgregar(tabela).c_str(), 0, nullptr), PGRES_COMMAND_OK);
    auto r = ExigirPG(PQexecPrepared(pg, "agregar", 0, nullptr, nullptr, nullptr, 0), PGRES_TUPLES_OK);
    // The whole result is already in client memory, so dropping the statement does not affect the
    // reads below.
    ExecPG(pg, "DEALLOCATE agregar");
    std::vector<SomaReal> somas;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        somas.push_back({std::strtoll(PQgetvalue(r.get(), i, 0), nullptr, 10),
                         std::strtod(PQgetvalue(r.get(), i, 1), nullptr),
                         std::strtoll(PQgetvalue(r.get(), i, 2), nullptr, 10)});
    return somas;
}

// ---- Run, collect and compare ----

// A schema of its own for this run on the server, dropped at the end.
class EsquemaPG {
public:
    // The process id keeps simultaneous runs on one machine apart. If the schema already exists,
    // the constructor throws and the destructor does not run, so a schema this object did not
    // create is not dropped.
    explicit EsquemaPG(PGconn* pg) : pg_(pg), nome_(fmt::format("vorn_bench_{}", ::getpid())) {
        ExecPG(pg_, "CREATE SCHEMA " + nome_);
    }
    // An exception leaving a destructor would end the program, so a failed drop is only reported.
    // CASCADE removes the tables still inside.
    ~EsquemaPG() {
        try {
            ExecPG(pg_, "DROP SCHEMA " + nome_ + " CASCADE");
        } catch (const std::exception& e) {
            fmt::print(stderr, "could not drop schema {}: {}\n", nome_, e.what());
        }
    }
    EsquemaPG(const EsquemaPG&) = delete;
    EsquemaPG& operator=(const EsquemaPG&) = delete;
    std::string Tabela(std::string_view nome) const { return nome_ + "." + std::string(nome); }

private:
    // Borrowed: the connection must stay open until the destructor has dropped the schema.
    PGconn* pg_;
    std::string nome_;
};

// The printed label and the two registered benchmark names; the names must match the registration
// exactly, since the times are looked up by them.
struct Par {
    std::string operacao;
    std::string camada;
    std::string nativo;
};

// The databases of one run and what the layer's aggregates answered.
struct Execucao {
    const std::vector<Lancamento>& linhas;
    std::vector<Par> pares;
    // An empty optional means the layer's aggregate did not run for that database.
    std::map<std::string, std::optional<std::vector<Soma>>> somasCamada;

    // Layer insert, bare insert, layer aggregate, bare aggregate. The aggregates read the table the layer
    // filled (filling it first when its insert was filtered out), after one untimed pass of their own so
    // that both find the same warm caches.
    void RegistrarPar(const std::string& banco, fw::Conexao& con, const std::string& tabela,
                      std::function<void()> recriarNativo, std::function<void()> inserirNativo,
                      std::function<void()> agregarNativo) {
        // Tells whether the layer's table holds the entries. It is shared because the lambdas
        // below are copied and outlive this call.
        auto cheia = std::make_shared<bool>(false);
        auto recriar = [&con, tabela, cheia] {
            RecriarCamada(con, tabela);
            *cheia = false;
        };
        auto inserir = [this, &con, tabela, cheia] {
            InserirCamada(con, tabela, linhas);
            *cheia = true;
        };
        auto encher = [recriar, inserir, cheia] {
            if (*cheia) return;
            recriar();
            inserir();
        };
        // Creates the entry now, so a filtered-out aggregate still prints as not measured.
        // References into a std::map survive later insertions, so registering another database
        // does not invalidate this one.
        auto& somas = somasCamada[banco];
        std::function<void()> agregar = [&con, tabela, &somas] { somas = AgregarCamada(con, tabela); };
        auto aquecer = [encher](std::function<void()> passo) {
            return [encher, passo] {
                encher();
                passo();
            };
        };

        const std::string insercao = fmt::format("{} insert {} rows", banco, linhas.size());
        const std::string agregado = fmt::format("{} sum by account", banco);
        Registrar(insercao + " [layer]", recriar, inserir);
        Registrar(insercao + " [bare]", std::move(recriarNativo), std::move(inserirNativo));
        Registrar(agregado + " [layer]", aquecer(agregar), agregar);
        Registrar(agregado + " [bare]", aquecer(agregarNativo), agregarNativo);
        pares.push_back({insercao, insercao + " [layer]", insercao + " [bare]"});
        pares.push_back({agregado, agregado + " [layer]", agregado + " [bare]"});
    }

    void ImprimirTabela(const Coletor& coletor) const {
        fmt::print("\n{:<36} {:>12} {:>12} {:>8} {:>8}  {}\n", "operation", "layer ms", "bare ms", "ratio",
                   "target", "result");
        for (const auto& p : pares) {
            auto camada = coletor.Ms(p.camada);
            auto nativo = coletor.Ms(p.nativo);
            // Either side may have been filtered out, and a zero bare time would make the division
            // meaningless.
            if (!camada || !nativo || *nativo <= 0) {
                fmt::print("{:<36} {:>12} {:>12} {:>8} {:>7.1f}x  {}\n", p.operacao, "-", "-", "-", kMeta,
                           "NOT RUN");
                continue;
            }
            // The unrounded ratio decides: 120.4 ms against 100 ms prints as 1.20x and is still
            // OVER.
            double razao = *camada / *nativo;
            fmt::print("{:<36} {:>12.1f} {:>12.1f} {:>7.2f}x {:>7.1f}x  {}\n", p.operacao, *camada, *nativo,
                       razao, kMeta, razao <= kMeta ? "PASS" : "OVER");
        }
    }

    void ImprimirExatidao(const std::vector<Soma>& esperado) const {
        for (const auto& [banco, somas] : somasCamada) {
            const char* exato = !somas ? "not measured" : (*somas == esperado ? "yes" : "no");
            fmt::print("{} layer sums exact: {}\n", banco, exato);
        }
    }
};

// The registered lambdas hold this object's address, so it must stay in place and alive until the
// benchmarks have run.
struct BancoSQLite {
    std::unique_ptr<fw::Conexao> camada;
    SQLite nativo; // its own file for the bare insert
    SQLite leitor; // the layer's file, without the layer's functions

    void Registrar(Execucao& execucao, const fs::path& pasta) {
        camada = fw::Conexao::Abrir("sqlite:" + (pasta / "camada.db").string());
        nativo = AbrirSQLite(pasta / "nativo.db");
        leitor = AbrirSQLite(pasta / "camada.db");
        execucao.RegistrarPar(
            "sqlite", *camada, "LCTO", [this] { RecriarSQLite(nativo.get()); },
            [this, &execucao] { InserirSQLite(nativo.get(), execucao.linhas); },
            [this] { AgregarSQLite(leitor.get()); });
    }
};

// As with SQLite, the lambdas capture this object by address. Both tables share one schema, hence
// their different names.
struct BancoPostgres {
    // Declared so that the layer's connection closes first and the schema is dropped before the bare one.
    PG nativo;
    std::optional<EsquemaPG> esquema;
    std::unique_ptr<fw::Conexao> camada;

    // Registration comes last, so a failed connection or schema creation throws before any
    // benchmark or table row exists for this database.
    void Registrar(Execucao& execucao, const std::string& url) {
        nativo = ConectarPG(url);
        esquema.emplace(nativo.get());
        camada = fw::Conexao::Abrir(url);
        std::string tabelaNativa = esquema->Tabela("LCTO_NATIVO");
        std::string tabelaCamada = esquema->Tabela("LCTO");
        execucao.RegistrarPar(
            "postgres", *camada, tabelaCamada,
            [this, tabelaNativa] {
                ExecPG(nativo.get(), "DROP TABLE IF EXISTS " + tabelaNativa);
                ExecPG(nativo.get(), SqlCriar(tabelaNativa));
            },
            [this, &execucao, tabelaNativa] { InserirPG(nativo.get(), tabelaNativa, execucao.linhas); },
            [this, tabelaCamada] { AgregarPG(nativo.get(), tabelaCamada); });
    }
};

int Rodar(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const auto linhas = GerarLancamentos(LinhasPedidas());
    const auto esperado = SomasEsperadas(linhas);

    // Declared before the databases, so their connections close before the folder object is
    // destroyed.
    PastaTemporaria pasta;
    Execucao execucao{linhas, {}, {}};
    BancoSQLite sqlite;
    sqlite.Registrar(execucao, pasta.Caminho());
    // Declared outside the if because the benchmarks run later and still use its connections.
    BancoPostgres postgres;
    if (const char* url = std::getenv("VORN_BENCH_DB"); url && *url) {
        // A PostgreSQL failure here leaves the SQLite pairs registered, and the run goes on with
        // them.
        try {
            postgres.Registrar(execucao, url);
        } catch (const std::exception& e) {
            fmt::print(stderr, "postgres not measured: {}\n", e.what());
        }
    }

    RodarEImprimir([&](const Coletor& c) {
        execucao.ImprimirTabela(c);
        execucao.ImprimirExatidao(esperado);
    });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_db_layer", argc, argv, Rodar);
}
