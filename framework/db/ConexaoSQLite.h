#pragma once
// The embedded database: SQLite 3 in WAL mode with foreign keys on and a busy timeout.
// Money is stored as REAL; sum/total/avg/round are replaced by decimal-exact versions so that a value
// or a total read back is the exact decimal (values are limited to 15 significant digits).

#include "framework/db/Conexao.h"
#include "framework/db/MarcaLeituras.h"

#include <memory>

struct sqlite3;

namespace fw {

class CacheComandosSQLite;

// The page cache a connection may fill, in MiB (taken only as pages are used).
inline constexpr int kCachePaginasSQLitePadraoMb = 64;
// 1 TiB: past it the size in KiB would not fit SQLite's setting.
inline constexpr int kCachePaginasSQLiteMaximoMb = 1024 * 1024;
// How much of the file a long read maps (EscopoMapaArquivoSQLite).
inline constexpr long long kMapaArquivoSQLiteBytes = 1LL << 30;

class ConexaoSQLite final : public Conexao {
public:
    // caminho: a file path, or ":memory:".
    ConexaoSQLite(std::string url, std::string caminho);
    ~ConexaoSQLite() override;

    Dialeto GetDialeto() const override { return Dialeto::SQLite; }
    sqlite3* Handle() const { return db_; }
    void DefinirEsperaBloqueio(int milissegundos) override;
    std::optional<std::int64_t> LinhasEscritas() const override;
    // What this connection read holds while the mark stays (MarcaLeituras): only a writing transaction
    // holds the database; 0 outside one.
    std::uint64_t MarcaLeiturasTransacao() const;

    // The page cache every connection opened from now on may fill (the program's setting
    // Banco/CacheSQLiteMB); at least 2 MiB, SQLite's own default, and at most kCachePaginasSQLiteMaximoMb.
    static void DefinirCachePaginasPadraoMb(int mebibytes);
    static int CachePaginasPadraoMb();
    // Connections opened from now on never wait for the disk (`synchronous = OFF`): a crash of the machine
    // may lose the last transactions, never the file's consistency. For test programs only, whose throwaway
    // databases waited on a flush at every checkpoint (a test's connections closing); the program never
    // sets it.
    static void DefinirSemDescargaEmDisco();

protected:
    void ExecutarTexto(const std::string& sql) override;
    std::unique_ptr<Comando> PrepararNativo(const SqlPreparado& sql) override;
    // A writer takes the write lock at once (waiting at most the lock wait): upgrading a read transaction
    // later could fail on a snapshot another writer made stale. A reader takes no lock.
    std::string ComandoBegin(bool somenteLeitura) const override {
        return somenteLeitura ? "BEGIN" : "BEGIN IMMEDIATE";
    }
    EstadoTransacaoBanco EstadoNoBanco() const override;
    void AoIniciarTransacao() override { *emTransacao_ = true; }
    void AoTerminarTransacao(bool) override {
        *emTransacao_ = false;
        marca_.Mudar();
    }
    void AoDesfazer() override { marca_.Mudar(); }
    std::int64_t ProximoValorSequencia(const std::string& nome) override;
    std::vector<std::int64_t> ProximosValoresSequencia(const std::string& nome,
                                                       std::int64_t quantidade) override;
    void DefinirValorSequencia(const std::string& nome, std::int64_t valor) override;

private:
    void Configurar();
    sqlite3* db_ = nullptr;
    // Whether the layer holds a transaction open; shared with the commands, which refuse to run alone
    // after the database undid it.
    std::shared_ptr<bool> emTransacao_ = std::make_shared<bool>(false);
    // Shared with the commands, which give their statement back to it while the connection lives.
    std::shared_ptr<CacheComandosSQLite> cache_;
    MarcaLeituras marca_;
};

// Raises the classified error of the last failed call on db.
[[noreturn]] void ErroSQLite(sqlite3* db, int rc, std::string_view contexto = {});

// While it lives, a SQLite connection reads its file through a memory map: a read that comes back to more
// pages than the cache holds (one account after another over a large year) reads each in place instead of
// copying it in again. The mapped pages are the system's file cache, counted in the process's resident set
// while mapped. Nothing on the server databases.
class EscopoMapaArquivoSQLite {
public:
    explicit EscopoMapaArquivoSQLite(Conexao& con);
    ~EscopoMapaArquivoSQLite();
    EscopoMapaArquivoSQLite(const EscopoMapaArquivoSQLite&) = delete;
    EscopoMapaArquivoSQLite& operator=(const EscopoMapaArquivoSQLite&) = delete;

private:
    Conexao* con_;
};

// While it lives, what this connection compiles leaves out the tables' triggers (SQLite's per-connection
// switch; other connections keep theirs). For a bulk writer's insert of rows that every insert trigger of
// their table would leave alone: the trigger program is then neither compiled into the statement nor
// evaluated per row, and a one-row insert keeps no statement journal. Switching expires the connection's
// compiled statements, which compile again on their next run, so it suits a block of rows, not one row.
// Nothing on the server databases.
class EscopoSemGatilhosSQLite {
public:
    explicit EscopoSemGatilhosSQLite(Conexao& con);
    ~EscopoSemGatilhosSQLite();
    EscopoSemGatilhosSQLite(const EscopoSemGatilhosSQLite&) = delete;
    EscopoSemGatilhosSQLite& operator=(const EscopoSemGatilhosSQLite&) = delete;

private:
    sqlite3* db_ = nullptr;
    int antes_ = 1;
};

} // namespace fw
