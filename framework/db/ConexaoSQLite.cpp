#include "framework/db/ConexaoSQLite.h"

#include "framework/db/FuncoesSQLite.h"
#include "framework/db/ParametrosSQL.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>

namespace fw {

namespace {

TipoErroBanco ClassificarSQLite(int extendido) {
    switch (extendido) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return TipoErroBanco::ChaveDuplicada;
    case SQLITE_CONSTRAINT_UNIQUE:
        return TipoErroBanco::IndiceUnico;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return TipoErroBanco::ChaveEstrangeira;
    case SQLITE_CONSTRAINT_NOTNULL:
    case SQLITE_CONSTRAINT_CHECK:
        return TipoErroBanco::NaoNuloOuCheck;
    default:
        break;
    }
    switch (extendido & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TipoErroBanco::Bloqueio;
    case SQLITE_FULL:
        return TipoErroBanco::DiscoCheio;
    case SQLITE_READONLY:
        return TipoErroBanco::SomenteLeitura;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return TipoErroBanco::ConexaoPerdida;
    default:
        return TipoErroBanco::Outro;
    }
}

// Parses the declared type of a column ("NUMERIC(18,2)", "VARCHAR(60)", "DATE" ...).
ColunaInfo InfoDeclarada(const char* nome, const char* decl) {
    ColunaInfo c;
    c.nome = nome ? nome : "";
    if (!decl) return c;
    std::string t;
    for (const char* p = decl; *p; ++p)
        t.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
    auto abre = t.find('(');
    std::string base = t.substr(0, abre);
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    int a = 0, b = -1;
    if (abre != std::string::npos) std::sscanf(t.c_str() + abre, "(%d,%d", &a, &b);
    if (base == "BIGINT")
        c.tipo = TipoCampo::Largeint;
    else if (base == "SMALLINT")
        c.tipo = TipoCampo::Smallint;
    else if (base.find("INT") != std::string::npos)
        c.tipo = TipoCampo::Integer;
    else if (base == "NUMERIC" || base == "DECIMAL") {
        c.tipo = TipoCampo::FMTBcd;
        c.tamanho = a;
        c.escala = b < 0 ? 0 : b;
    } else if (base == "DATE")
        c.tipo = TipoCampo::Date;
    else if (base == "TIMESTAMP" || base == "DATETIME")
        c.tipo = TipoCampo::DateTime;
    else if (base == "TIME")
        c.tipo = TipoCampo::Time;
    else if (base == "BOOLEAN")
        c.tipo = TipoCampo::Boolean;
    else if (base == "BLOB" || base == "BYTEA")
        c.tipo = TipoCampo::Blob;
    else if (base == "REAL" || base == "FLOAT" || base == "DOUBLE" || base == "DOUBLE PRECISION")
        c.tipo = TipoCampo::Float;
    else if (base == "TEXT")
        c.tipo = TipoCampo::Memo;
    else if (base.find("CHAR") != std::string::npos || base.find("CLOB") != std::string::npos) {
        c.tipo = TipoCampo::String;
        c.tamanho = a;
    }
    return c;
}

} // namespace

// Compiled statements kept for their next use, per connection: an INSERT into a table with triggers compiles
// the trigger programs with it, which costs far more than running it. SQLite recompiles a kept statement by
// itself when the schema changed; queries read their columns after that first step (ComandoSQLite::Abrir).
class CacheComandosSQLite {
public:
    CacheComandosSQLite() = default;
    CacheComandosSQLite(const CacheComandosSQLite&) = delete;
    CacheComandosSQLite& operator=(const CacheComandosSQLite&) = delete;
    ~CacheComandosSQLite() { Esvaziar(); }

    // The idle statement of this text, taken out (null when none).
    sqlite3_stmt* Retirar(const std::string& sql) {
        const auto it = livres_.find(sql);
        if (it == livres_.end()) return nullptr;
        auto* stmt = it->second.stmt;
        livres_.erase(it);
        return stmt;
    }

    // Keeps a finished statement; false when it is not one to keep (the caller finalizes it).
    bool Guardar(const std::string& sql, sqlite3_stmt* stmt) {
        if (livres_.contains(sql)) return false;
        if (livres_.size() >= kMaximo) {
            const auto velho =
                std::min_element(livres_.begin(), livres_.end(),
                                 [](const auto& a, const auto& b) { return a.second.uso < b.second.uso; });
            sqlite3_finalize(velho->second.stmt);
            livres_.erase(velho);
        }
        livres_.emplace(sql, Livre{stmt, ++usos_});
        return true;
    }

    void Esvaziar() {
        for (auto& [sql, livre] : livres_)
            sqlite3_finalize(livre.stmt);
        livres_.clear();
    }

private:
    static constexpr std::size_t kMaximo = 128;

    struct Livre {
        sqlite3_stmt* stmt;
        std::uint64_t uso;
    };
    std::unordered_map<std::string, Livre> livres_;
    std::uint64_t usos_ = 0;
};

namespace {

class ComandoSQLite final : public Comando {
public:
    ComandoSQLite(sqlite3* db, std::shared_ptr<const bool> emTransacao,
                  std::weak_ptr<CacheComandosSQLite> cache, std::shared_ptr<std::uint64_t> marca,
                  const SqlPreparado& p)
        : Comando(p.sql, p.nomesUnicos), db_(db), emTransacao_(std::move(emTransacao)),
          cache_(std::move(cache)), marca_(std::move(marca)) {
        if (auto c = cache_.lock()) stmt_ = c->Retirar(p.sql);
        if (stmt_) return;
        const char* resto = nullptr;
        int rc = sqlite3_prepare_v3(db_, p.sql.c_str(), static_cast<int>(p.sql.size() + 1),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, &resto);
        if (rc != SQLITE_OK) ErroSQLite(db_, rc, p.sql);
        if (!stmt_) throw EBancoDados(TipoErroBanco::Outro, "", "Comando SQL vazio");
        while (resto && *resto && std::isspace(static_cast<unsigned char>(*resto)))
            ++resto;
        if (resto && *resto && *resto != ';') {
            sqlite3_finalize(stmt_);
            throw EBancoDados(TipoErroBanco::Outro, "", "Apenas um comando SQL por vez");
        }
    }
    ~ComandoSQLite() override {
        // Before the bound texts' buffers go: a statement kept for later must not point at them.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (auto c = cache_.lock(); c && c->Guardar(Sql(), stmt_)) return;
        sqlite3_finalize(stmt_);
    }

    std::int64_t Executar() override {
        if (aberto_) Reiniciar(); // a finished run already reset the statement
        ConferirTransacao();
        if (marca_) ++*marca_;
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) Falhar(rc);
        sqlite3_reset(stmt_);
        return sqlite3_changes64(db_);
    }

    // The first step runs here: a kept statement that the schema changed is recompiled by it, so the
    // columns are read from the statement as it now stands.
    void Abrir() override {
        Reiniciar();
        ConferirTransacao();
        if (marca_) ++*marca_;
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) Falhar(rc);
        aberto_ = true;
        primeiroPasso_ = rc;
        LerColunas();
    }

    bool Proximo() override {
        if (!aberto_) return false;
        int rc = std::exchange(primeiroPasso_, 0);
        if (rc == 0) rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        aberto_ = false;
        if (rc != SQLITE_DONE) Falhar(rc);
        sqlite3_reset(stmt_);
        return false;
    }

    void Fechar() override {
        aberto_ = false;
        primeiroPasso_ = 0;
        sqlite3_reset(stmt_);
    }

    std::size_t QtdColunas() const override { return colunas_.size(); }
    const ColunaInfo& Coluna(std::size_t i) const override { return colunas_.at(i); }
    bool IsNull(std::size_t i) const override { return sqlite3_column_type(stmt_, Col(i)) == SQLITE_NULL; }

    Variant Valor(std::size_t i) const override {
        int c = Col(i);
        // One look-up of the column for its type and a number's value.
        sqlite3_value* valor = sqlite3_column_value(stmt_, c);
        int armazenado = sqlite3_value_type(valor);
        if (armazenado == SQLITE_NULL) return {};
        const ColunaInfo& info = colunas_[i];
        switch (info.tipo) {
        case TipoCampo::Date:
            if (armazenado == SQLITE_TEXT) {
                if (auto d = Data::TryParse(Texto(c))) return *d;
            }
            break;
        case TipoCampo::DateTime:
            if (armazenado == SQLITE_TEXT) {
                if (auto d = DataHora::TryParse(Texto(c))) return *d;
            }
            break;
        case TipoCampo::FMTBcd:
        case TipoCampo::BCD:
            return Escalar(GetDecimal(i), info.escala);
        case TipoCampo::Boolean:
            return sqlite3_value_int64(valor) != 0;
        case TipoCampo::Float:
            return sqlite3_value_double(valor);
        case TipoCampo::Integer:
        case TipoCampo::Smallint:
            if (armazenado == SQLITE_INTEGER) {
                auto v = sqlite3_value_int64(valor);
                if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
                return static_cast<long long>(v);
            }
            break;
        default:
            break;
        }
        switch (armazenado) {
        case SQLITE_INTEGER:
            return static_cast<long long>(sqlite3_value_int64(valor));
        case SQLITE_FLOAT:
            // A REAL here is money or a rate: read back the decimal it was written from.
            return DecimalDeDouble(sqlite3_value_double(valor));
        case SQLITE_BLOB: {
            auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, c));
            return Bytes(p, p + sqlite3_column_bytes(stmt_, c));
        }
        default:
            return std::string(Texto(c));
        }
    }

    std::int64_t GetInt64(std::size_t i) const override {
        // One look-up of the column for its type and its value.
        sqlite3_value* valor = sqlite3_column_value(stmt_, Col(i));
        switch (sqlite3_value_type(valor)) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(valor);
        case SQLITE_NULL:
            return 0;
        default:
            return Valor(i).AsInt64();
        }
    }

    Decimal GetDecimal(std::size_t i) const override {
        int c = Col(i);
        switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_INTEGER:
            return Decimal(static_cast<long long>(sqlite3_column_int64(stmt_, c)));
        case SQLITE_FLOAT:
            return DecimalDeDouble(sqlite3_column_double(stmt_, c));
        case SQLITE_TEXT:
            return Decimal::TryParse(Texto(c)).value_or(Decimal());
        default:
            return Decimal();
        }
    }

    std::string GetTexto(std::size_t i) const override {
        int c = Col(i);
        switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_TEXT:
            return std::string(Texto(c));
        default:
            return Valor(i).AsString();
        }
    }

protected:
    void BindNativo(std::size_t indice, const Variant& v) override {
        if (aberto_) Fechar();
        int n = static_cast<int>(indice) + 1;
        int rc = SQLITE_OK;
        switch (v.Tipo()) {
        case TipoValor::Null:
            rc = sqlite3_bind_null(stmt_, n);
            break;
        case TipoValor::Bool:
            rc = sqlite3_bind_int(stmt_, n, *v.Get<bool>() ? 1 : 0);
            break;
        case TipoValor::Int:
            rc = sqlite3_bind_int(stmt_, n, *v.Get<std::int32_t>());
            break;
        case TipoValor::Int64:
            rc = sqlite3_bind_int64(stmt_, n, *v.Get<std::int64_t>());
            break;
        case TipoValor::Decimal:
            rc = BindDecimal(n, *v.Get<Decimal>());
            break;
        case TipoValor::Double:
            rc = sqlite3_bind_double(stmt_, n, *v.Get<double>());
            break;
        case TipoValor::Text:
            rc = BindTexto(indice, *v.Get<std::string>());
            break;
        case TipoValor::Data:
            rc = v.Get<Data>()->IsNull() ? sqlite3_bind_null(stmt_, n)
                                         : BindTexto(indice, v.Get<Data>()->ToISO());
            break;
        case TipoValor::DataHora:
            rc = v.Get<DataHora>()->IsNull() ? sqlite3_bind_null(stmt_, n)
                                             : BindTexto(indice, v.Get<DataHora>()->ToISO());
            break;
        case TipoValor::Blob: {
            const auto& b = *v.Get<Bytes>();
            rc = sqlite3_bind_blob64(stmt_, n, b.data(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) ErroSQLite(db_, rc, Sql());
    }

private:
    int Col(std::size_t i) const {
        if (i >= colunas_.size()) throw EBancoDados(TipoErroBanco::Outro, "", "Coluna fora do resultado");
        return static_cast<int>(i);
    }

    std::string_view Texto(int c) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)))
                 : std::string_view();
    }

    static Variant Escalar(const Decimal& d, int escala) {
        return escala >= 0 && escala <= Decimal::kMaxScale ? d.Rescale(escala) : d;
    }

    // The text stays in a buffer of the parameter, reused row after row, so SQLite need not copy it.
    int BindTexto(std::size_t indice, std::string_view s) {
        if (textos_.size() <= indice) textos_.resize(NomesParametros().size());
        std::string& buf = textos_[indice];
        buf.assign(s);
        return sqlite3_bind_text64(stmt_, static_cast<int>(indice) + 1, buf.data(), buf.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }

    int BindDecimal(int n, const Decimal& d) {
        // Common case first: a mantissa of up to 15 digits is exact as a double.
        constexpr Int128 kLimite15 = 1'000'000'000'000'000LL;
        if (d.Mantissa() > -kLimite15 && d.Mantissa() < kLimite15) {
            if (d.Scale() == 0) return sqlite3_bind_int64(stmt_, n, static_cast<std::int64_t>(d.Mantissa()));
            return sqlite3_bind_double(stmt_, n, DoubleDeDecimal(d));
        }
        Decimal v = d.Normalized();
        if (v.Scale() == 0 && v.Mantissa() >= INT64_MIN && v.Mantissa() <= INT64_MAX)
            return sqlite3_bind_int64(stmt_, n, static_cast<std::int64_t>(v.Mantissa()));
        if (v.SignificantDigits() > 15)
            throw EBancoDados(
                TipoErroBanco::Outro, "",
                fmt::format("Valor {} excede os 15 dígitos significativos do banco embutido", d.ToString()));
        return sqlite3_bind_double(stmt_, n, DoubleDeDecimal(v));
    }

    void Reiniciar() {
        aberto_ = false;
        primeiroPasso_ = 0;
        sqlite3_reset(stmt_);
    }

    // A command prepared before the database undid the transaction would otherwise commit on its own.
    void ConferirTransacao() const {
        if (*emTransacao_ && sqlite3_get_autocommit(db_))
            throw EBancoDados(TipoErroBanco::Outro, "",
                              "A transação foi desfeita pelo banco de dados depois de um erro: nada foi "
                              "gravado. Tente de novo.");
    }

    void LerColunas() {
        if (!colunas_.empty() || sqlite3_column_count(stmt_) == 0) return;
        for (int i = 0; i < sqlite3_column_count(stmt_); ++i)
            colunas_.push_back(
                InfoDeclarada(sqlite3_column_name(stmt_, i), sqlite3_column_decltype(stmt_, i)));
    }

    [[noreturn]] void Falhar(int rc) {
        sqlite3_reset(stmt_);
        ErroSQLite(db_, rc, Sql());
    }

    sqlite3* db_;
    std::shared_ptr<const bool> emTransacao_;
    std::weak_ptr<CacheComandosSQLite> cache_;
    // Moved on by each run of a statement that may change rows (MarcaLeituras); null for the others.
    std::shared_ptr<std::uint64_t> marca_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<ColunaInfo> colunas_;
    std::vector<std::string> textos_;
    bool aberto_ = false;
    // The result of the step Abrir ran, until Proximo hands it on (0: none pending).
    int primeiroPasso_ = 0;
};

std::atomic<int> cachePaginasPadraoMb{kCachePaginasSQLitePadraoMb};
std::atomic<bool> semDescargaEmDisco{false};

} // namespace

namespace {

// "NOT NULL constraint failed: T.A" or "UNIQUE constraint failed: T.A, T.B": the columns, without the table.
std::vector<std::string> ColunasDaRestricao(int extendido, std::string_view msg) {
    std::vector<std::string> colunas;
    if (extendido != SQLITE_CONSTRAINT_NOTNULL && extendido != SQLITE_CONSTRAINT_UNIQUE &&
        extendido != SQLITE_CONSTRAINT_PRIMARYKEY)
        return colunas;
    const auto inicio = msg.find(": ");
    if (inicio == std::string_view::npos) return colunas;
    auto lista = msg.substr(inicio + 2);
    while (!lista.empty()) {
        const auto virgula = lista.find(", ");
        auto nome = lista.substr(0, virgula);
        if (const auto ponto = nome.rfind('.'); ponto != std::string_view::npos)
            nome.remove_prefix(ponto + 1);
        if (!nome.empty()) colunas.emplace_back(nome);
        if (virgula == std::string_view::npos) break;
        lista.remove_prefix(virgula + 2);
    }
    return colunas;
}

} // namespace

void ErroSQLite(sqlite3* db, int rc, std::string_view contexto) {
    int extendido = db ? sqlite3_extended_errcode(db) : rc;
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    auto colunas = ColunasDaRestricao(extendido, msg);
    // A CHECK names its constraint, or its expression when unnamed.
    std::string restricao;
    if (const auto doisPontos = msg.find(": ");
        extendido == SQLITE_CONSTRAINT_CHECK && doisPontos != std::string::npos)
        restricao = msg.substr(doisPontos + 2);
    if (!contexto.empty()) msg += fmt::format(" [{}]", contexto.substr(0, 300));
    // SQLite names the columns of a failed constraint in the message; keep the text, classify by code.
    // Busy and locked are about the whole database: another connection is writing.
    const bool ocupado = (extendido & 0xff) == SQLITE_BUSY || (extendido & 0xff) == SQLITE_LOCKED;
    throw ErroDoDriver(ClassificarSQLite(extendido), ocupado, std::to_string(extendido), msg,
                       std::move(restricao), std::move(colunas));
}

ConexaoSQLite::ConexaoSQLite(std::string url, std::string caminho)
    : Conexao(std::move(url)), cache_(std::make_shared<CacheComandosSQLite>()) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(caminho.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EBancoDados(TipoErroBanco::ConexaoPerdida, std::to_string(rc),
                          "Não foi possível abrir o banco de dados \"" + caminho + "\": " + msg);
    }
    try {
        Configurar();
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

ConexaoSQLite::~ConexaoSQLite() {
    DesfazerTudo();
    cache_.reset();
    sqlite3_close_v2(db_);
}

void ConexaoSQLite::Configurar() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, EsperaBloqueioPadrao());
    ExecutarTexto("PRAGMA journal_mode = WAL");
    ExecutarTexto(semDescargaEmDisco ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL");
    // The stored-balance upserts reach pages all over their tables and indexes: a cache that holds them keeps
    // a long write from reading and writing the same pages again (the default is 2 MB). Pages are taken only
    // as they are used.
    ExecutarTexto(fmt::format("PRAGMA cache_size = -{}", CachePaginasPadraoMb() * 1024));
    // A sort larger than the cache (the grouped balance upserts and rebuilds of a big batch) spills to a
    // temporary file: in memory it grew with the batch.
    ExecutarTexto("PRAGMA temp_store = FILE");
    // A large transaction grows the WAL file; the checkpoint after it gives the space back beyond 64 MB.
    ExecutarTexto("PRAGMA journal_size_limit = 67108864");
    ExecutarTexto("PRAGMA foreign_keys = ON");
    // LIKE compares case as on the server databases.
    ExecutarTexto("PRAGMA case_sensitive_like = ON");
    // A REPLACE deletes the row it conflicts with; only with recursive triggers do that row's DELETE
    // triggers run, so totals kept by triggers (the stored balances) take its share out.
    ExecutarTexto("PRAGMA recursive_triggers = ON");
    RegistrarFuncoesSQLite(db_);
    ExecutarTexto("CREATE TABLE IF NOT EXISTS VORN_SEQUENCIA (NOME VARCHAR(60) NOT NULL PRIMARY KEY, "
                  "VALOR BIGINT NOT NULL)");
}

std::optional<std::int64_t> ConexaoSQLite::LinhasEscritas() const {
    return sqlite3_total_changes64(db_);
}

void ConexaoSQLite::DefinirCachePaginasPadraoMb(int mebibytes) {
    cachePaginasPadraoMb = std::clamp(mebibytes, 2, kCachePaginasSQLiteMaximoMb);
}

int ConexaoSQLite::CachePaginasPadraoMb() {
    return cachePaginasPadraoMb;
}

void ConexaoSQLite::DefinirSemDescargaEmDisco() {
    semDescargaEmDisco = true;
}

void ConexaoSQLite::DefinirEsperaBloqueio(int milissegundos) {
    sqlite3_busy_timeout(db_, milissegundos);
}

void ConexaoSQLite::ExecutarTexto(const std::string& sql) {
    char* erro = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &erro);
    sqlite3_free(erro);
    if (rc != SQLITE_OK) ErroSQLite(db_, rc, sql);
}

std::unique_ptr<Comando> ConexaoSQLite::PrepararNativo(const SqlPreparado& sql) {
    return std::make_unique<ComandoSQLite>(db_, emTransacao_, cache_, marca_.ParaComando(sql.sql), sql);
}

std::uint64_t ConexaoSQLite::MarcaLeiturasTransacao() const {
    return sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE ? marca_.Valor() : 0;
}

Conexao::EstadoTransacaoBanco ConexaoSQLite::EstadoNoBanco() const {
    return sqlite3_get_autocommit(db_) ? EstadoTransacaoBanco::Nenhuma : EstadoTransacaoBanco::Ativa;
}

std::int64_t ConexaoSQLite::ProximoValorSequencia(const std::string& nome) {
    // One statement: atomic under SQLite's write lock, and part of the caller's transaction.
    auto cmd = Preparar("INSERT INTO VORN_SEQUENCIA (NOME, VALOR) VALUES (:pNome, 1) "
                        "ON CONFLICT (NOME) DO UPDATE SET VALOR = VALOR + 1 RETURNING VALOR");
    cmd->Bind("pNome", nome);
    cmd->Abrir();
    if (!cmd->Proximo()) throw EBancoDados(TipoErroBanco::Outro, "", "Sequência sem valor: " + nome);
    std::int64_t v = cmd->GetInt64(0);
    cmd->Fechar();
    return v;
}

std::vector<std::int64_t> ConexaoSQLite::ProximosValoresSequencia(const std::string& nome,
                                                                  std::int64_t quantidade) {
    // The whole range in one statement, under the same write lock as a single draw.
    auto cmd = Preparar("INSERT INTO VORN_SEQUENCIA (NOME, VALOR) VALUES (:pNome, :pQuantidade) "
                        "ON CONFLICT (NOME) DO UPDATE SET VALOR = VALOR + :pQuantidade RETURNING VALOR");
    cmd->Bind("pNome", nome);
    cmd->Bind("pQuantidade", static_cast<long long>(quantidade));
    cmd->Abrir();
    if (!cmd->Proximo()) throw EBancoDados(TipoErroBanco::Outro, "", "Sequência sem valor: " + nome);
    const std::int64_t ultimo = cmd->GetInt64(0);
    cmd->Fechar();
    std::vector<std::int64_t> valores(static_cast<std::size_t>(quantidade));
    for (std::int64_t i = 0; i < quantidade; ++i)
        valores[static_cast<std::size_t>(i)] = ultimo - quantidade + 1 + i;
    return valores;
}

void ConexaoSQLite::DefinirValorSequencia(const std::string& nome, std::int64_t valor) {
    ExecuteDirect("INSERT INTO VORN_SEQUENCIA (NOME, VALOR) VALUES (:pNome, :pValor) "
                  "ON CONFLICT (NOME) DO UPDATE SET VALOR = excluded.VALOR",
                  {nome, static_cast<long long>(valor)});
}

EscopoMapaArquivoSQLite::EscopoMapaArquivoSQLite(Conexao& con)
    : con_(con.GetDialeto() == Dialeto::SQLite ? &con : nullptr) {
    if (con_) con_->ExecuteDirect(fmt::format("PRAGMA mmap_size = {}", kMapaArquivoSQLiteBytes));
}

EscopoMapaArquivoSQLite::~EscopoMapaArquivoSQLite() {
    if (!con_) return;
    try {
        con_->ExecuteDirect("PRAGMA mmap_size = 0");
    } catch (...) {
        // The connection may be gone; a map left on reads the same rows.
    }
}

EscopoSemGatilhosSQLite::EscopoSemGatilhosSQLite(Conexao& con) {
    auto* lite = dynamic_cast<ConexaoSQLite*>(&con);
    if (!lite) return;
    // -1 reads the setting as it was; a call fails only on an option the library does not know.
    auto* db = lite->Handle();
    if (const int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &antes_); rc != SQLITE_OK)
        ErroSQLite(nullptr, rc, "SQLITE_DBCONFIG_ENABLE_TRIGGER");
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    db_ = db;
}

EscopoSemGatilhosSQLite::~EscopoSemGatilhosSQLite() {
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, antes_, nullptr);
}

} // namespace fw
