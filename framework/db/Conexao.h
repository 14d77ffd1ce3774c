#pragma once
// One database connection: SQLite (embedded default) or PostgreSQL, chosen by URL
// ("sqlite:PATH", "postgresql://..."). Statements are written once in the portable dialect; the escapes
// ({LIMIT(n)}, {CONCAT(...)}, {iif(SQLITE, ..., PG, ...)} ...) are expanded per connection.
//
// Transactions nest: the outermost StartTransaction opens the transaction, inner ones are savepoints;
// an inner Commit releases its savepoint, an inner RollBack returns to it; only the outermost commit is
// durable. The read-only variants join an open transaction; alone they open a read transaction, which on
// SQLite takes no write lock (a write inside it may be refused as busy: writers open their own).

#include "framework/db/Comando.h"
#include "framework/db/Dialeto.h"
#include "framework/db/ErroBanco.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {

class RowSet;
struct SqlPreparado;

// How long a connection waits for another writer's lock unless told otherwise: a few seconds, so that a
// save behind a long batch is refused promptly with a message instead of hanging the user.
inline constexpr int kEsperaBloqueioPadraoMs = 5000;

// Kept by whoever queues work for after the commit (a screen, say): when it ends, the work it queued and
// still waiting is dropped, so nothing runs on an object already gone.
class DonoDepoisConfirmar {
public:
    DonoDepoisConfirmar() = default;
    DonoDepoisConfirmar(const DonoDepoisConfirmar&) = delete;
    DonoDepoisConfirmar& operator=(const DonoDepoisConfirmar&) = delete;

private:
    friend class Conexao;
    std::shared_ptr<char> vivo_ = std::make_shared<char>();
};

class Conexao {
public:
    // "sqlite:PATH", "sqlite::memory:" or a libpq URL "postgresql://user@host/db?...".
    static std::unique_ptr<Conexao> Abrir(const std::string& url);
    virtual ~Conexao() = default;
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    virtual Dialeto GetDialeto() const = 0;
    int PegarTipoCon() const { return static_cast<int>(GetDialeto()); }
    const std::string& Url() const { return url_; }
    // A private connection to the same database, for worker threads.
    std::unique_ptr<Conexao> Clonar() const { return Abrir(url_); }

    // Escapes expanded for this connection's dialect.
    std::string Expandir(std::string_view sql) const;
    std::unique_ptr<Comando> Preparar(std::string_view sql);
    // Runs a command; values bind the parameters in order of first appearance.
    std::int64_t ExecuteDirect(std::string_view sql, const std::vector<Variant>& valores = {});
    std::unique_ptr<RowSet> ExecuteQuery(std::string_view sql, const std::vector<Variant>& valores = {});
    // Kept for callers that toggle the connection around long work; nothing to do here.
    void ControleConexao(bool) {}

    // The id is accepted for the callers' sake and ignored.
    void StartTransaction(int id = 1);
    void Commit(int id = 1);
    void RollBack(int id = 1);
    void StartTransactionRO(int id = 1);
    void CommitRO(int id = 1);
    // Commits the whole transaction; only the outermost owner may call it.
    void CommitAll();
    bool InTransaction() const { return !niveis_.empty(); }
    int Profundidade() const { return static_cast<int>(niveis_.size()); }
    // Runs `acao` once the open transaction commits, in the order given; outside a transaction at once. A
    // rollback of the transaction, or of the savepoint open when it was given, drops it: in-memory copies
    // of saved rows change only with the rows.
    void DepoisConfirmar(std::function<void()> acao);
    // The same, dropped too if `dono` ends before the commit.
    void DepoisConfirmar(const DonoDepoisConfirmar& dono, std::function<void()> acao);

    // Next value of a named sequence, created on first use. Values never repeat; gaps are allowed.
    std::int64_t PegarProximaSequence(std::string_view nome);
    // `quantidade` values of the sequence in one draw, in the order drawn (none for 0 or less). Values
    // another session draws meanwhile may fall between them.
    std::vector<std::int64_t> PegarProximasSequence(std::string_view nome, std::int64_t quantidade);
    // The next draw answers valor + 1.
    void AtualizarSequence(std::string_view nome, std::int64_t valor);

    // The rows this connection's statements have written so far, trigger programs included, where a failed
    // statement undoes only itself and the transaction goes on (SQLite); none where a failure spoils the
    // whole transaction (PostgreSQL).
    virtual std::optional<std::int64_t> LinhasEscritas() const { return std::nullopt; }

    // How long a statement waits for another session's lock before failing with a lock error.
    virtual void DefinirEsperaBloqueio(int milissegundos) = 0;
    // The wait every connection opened from now on starts with (the program's setting
    // Banco/EsperaBloqueioMs).
    static void DefinirEsperaBloqueioPadrao(int milissegundos);
    static int EsperaBloqueioPadrao();

    // The column lists of tables as read from the catalogue (ColunasNoBanco), kept per connection. A schema
    // change (CREATE, ALTER or DROP) run through any connection of this process, or a rollback on this one,
    // drops them.
    const std::vector<std::string>* ColunasGuardadas(std::string_view tabela);
    void GuardarColunas(std::string_view tabela, std::vector<std::string> colunas);
    // Changes whenever a kept list may be gone or different, and is never the same on two connections:
    // what was worked out from the lists holds while it stays the same.
    std::uint64_t MarcaColunasGuardadas();
    static void EsquemaAlterado();

    std::int64_t CodigoUsuario() const { return codigoUsuario_; }
    void SetCodigoUsuario(std::int64_t codigo) { codigoUsuario_ = codigo; }

protected:
    explicit Conexao(std::string url) : url_(std::move(url)) {}
    // Runs an already expanded statement without parameters or rows.
    virtual void ExecutarTexto(const std::string& sql) = 0;
    virtual std::unique_ptr<Comando> PrepararNativo(const SqlPreparado& sql) = 0;
    // A command its caller runs once at once and drops (ExecuteDirect, ExecuteQuery): a driver may send the
    // preparation with that run, since any error of either reaches the same call.
    virtual std::unique_ptr<Comando> PrepararParaExecutarJa(const SqlPreparado& sql) {
        return PrepararNativo(sql);
    }
    virtual std::string ComandoBegin(bool somenteLeitura) const = 0;
    enum class EstadoTransacaoBanco { Nenhuma, Ativa, Falhou };
    // What the database itself says of the transaction: after some errors (SQLite on a full disk, say) it has
    // already rolled everything back, and PostgreSQL keeps a failed one that only a rollback ends.
    virtual EstadoTransacaoBanco EstadoNoBanco() const = 0;
    virtual void AoIniciarTransacao() {}
    virtual std::int64_t ProximoValorSequencia(const std::string& nome) = 0;
    virtual std::vector<std::int64_t> ProximosValoresSequencia(const std::string& nome,
                                                               std::int64_t quantidade) = 0;
    virtual void DefinirValorSequencia(const std::string& nome, std::int64_t valor) = 0;
    // Called when the last level ends, committed or not (drivers drop per-transaction caches).
    virtual void AoTerminarTransacao(bool /*confirmada*/) {}
    // Called on every rollback, of a savepoint or of the whole transaction: what it undid may include a
    // schema change.
    virtual void AoDesfazer() {}
    // Bumped by every schema change run through any connection of this process.
    static std::uint64_t GeracaoEsquema();
    // Rolls back whatever is open; drivers call it from their destructors.
    void DesfazerTudo() noexcept;

private:
    // TransacaoLeitura: the outermost level opened by a read-only start.
    enum class Nivel { Transacao, TransacaoLeitura, Savepoint, Juncao };
    void AbrirNivel(bool somenteLeitura);
    void FecharNivel(bool confirmar, bool somenteLeitura);
    std::string NomeSavepoint() const;
    // Raises while the layer holds a transaction the database has already undone: anything run now would be
    // committed on its own, apart from the work undone before it.
    void ConferirTransacao() const;
    std::unique_ptr<Comando> PrepararComando(std::string_view sql, bool executarJa);

    std::string url_;
    std::vector<Nivel> niveis_;
    // An action waiting for the commit, with the depth at which it was given and its owner, if any.
    struct AcaoDepoisConfirmar {
        std::size_t nivel;
        std::function<void()> acao;
        std::optional<std::weak_ptr<char>> dono;
    };
    std::vector<AcaoDepoisConfirmar> depoisConfirmar_;
    std::int64_t codigoUsuario_ = 0;
    std::unordered_map<std::string, std::vector<std::string>> colunasGuardadas_;
    // The process's schema generation the lists above belong to.
    std::uint64_t geracaoColunas_ = 0;
    std::uint64_t marcaColunas_ = NovaMarcaColunas();
    static std::uint64_t NovaMarcaColunas() noexcept;
    void EsquecerColunas() noexcept;
    // Statement texts with their escapes expanded and parameters numbered, by the text as given.
    std::shared_ptr<const SqlPreparado> TextoPreparado(std::string_view sql);
    struct HashTextoSQL {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const SqlPreparado>, HashTextoSQL, std::equal_to<>>
        textosPreparados_;
};

using TnDMConexao = Conexao;

// The URL fit to show or log: the password of "user:password@" and of "password=" hidden.
std::string UrlSemSenha(std::string_view url);

// Normalised sequence name (upper case); raises on anything but letters, digits and '_'.
std::string NomeSequencia(std::string_view nome);
// Per-company sequences such as DYN_GENCHAVELCTOCTB_12.
std::string NomeSequenciaDinamica(std::string_view prefixo, std::int64_t codigo);

// Commits when the scope ends normally and rolls back when it ends by an exception. Nested inside an
// open transaction it is a savepoint.
class Transacao {
public:
    explicit Transacao(Conexao& con);
    ~Transacao() noexcept(false);
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    void Confirmar();
    void Desfazer();

private:
    Conexao& con_;
    int excecoes_;
    bool aberta_ = true;
};

using Savepoint = Transacao;

} // namespace fw
