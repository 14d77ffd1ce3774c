#include "framework/db/ConexaoPostgres.h"

#include "framework/db/AberturaLeitura.h"
#include "framework/db/ParametrosSQL.h"
#include "framework/db/SessoesGuardadasPostgres.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <fmt/format.h>
#include <libpq-fe.h>
#include <optional>
#include <strings.h>
#include <unordered_map>
#include <utility>

namespace fw {

namespace {

// Type OIDs of the built-in types (fixed in the server's catalog).
constexpr Oid kOidBool = 16;
constexpr Oid kOidBytea = 17;
constexpr Oid kOidName = 19;
constexpr Oid kOidInt8 = 20;
constexpr Oid kOidInt2 = 21;
constexpr Oid kOidInt4 = 23;
constexpr Oid kOidText = 25;
constexpr Oid kOidFloat4 = 700;
constexpr Oid kOidFloat8 = 701;
constexpr Oid kOidBpchar = 1042;
constexpr Oid kOidVarchar = 1043;
constexpr Oid kOidDate = 1082;
constexpr Oid kOidTime = 1083;
constexpr Oid kOidTimestamp = 1114;
constexpr Oid kOidTimestamptz = 1184;
constexpr Oid kOidNumeric = 1700;

// Dropped statements are sent to the server in batches of this size.
constexpr std::size_t kLoteDesalocar = 32;
// Idle server-side statements a connection keeps for their next use.
constexpr std::size_t kMaximoGuardados = 128;
// Rows per result when a streamed read's rest is taken into memory: held as compactly as a bounded read's
// rows, not one result per row.
constexpr int kLinhasPorBloco = 5000;

struct LiberaResultado {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, LiberaResultado>;

std::string ApararMensagem(const char* s) {
    std::string t = s ? s : "";
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    return t;
}

TipoErroBanco Classificar(std::string_view estado, std::string_view restricao, bool conexaoRuim) {
    if (conexaoRuim || estado.substr(0, 2) == "08") return TipoErroBanco::ConexaoPerdida;
    if (estado == "23505")
        return restricao.size() >= 2 && strncasecmp(restricao.data(), "pk", 2) == 0
                   ? TipoErroBanco::ChaveDuplicada
                   : TipoErroBanco::IndiceUnico;
    if (estado == "23503") return TipoErroBanco::ChaveEstrangeira;
    if (estado == "23502" || estado == "23514") return TipoErroBanco::NaoNuloOuCheck;
    // numeric_value_out_of_range, string_data_right_truncation
    if (estado == "22003" || estado == "22001") return TipoErroBanco::ForaDeFaixa;
    if (estado == "40001" || estado == "40P01" || estado == "55P03") return TipoErroBanco::Bloqueio;
    if (estado == "53100") return TipoErroBanco::DiscoCheio;
    // A read-only transaction or server (a standby, default_transaction_read_only).
    if (estado == "25006") return TipoErroBanco::SomenteLeitura;
    return TipoErroBanco::Outro;
}

// The columns of "Key (a, b)=(...)" in a key or reference refusal's detail.
std::vector<std::string> ColunasDoDetalhe(std::string_view detalhe) {
    std::vector<std::string> colunas;
    const auto inicio = detalhe.find("Key (");
    if (inicio == std::string_view::npos) return colunas;
    const auto fim = detalhe.find(")=", inicio);
    if (fim == std::string_view::npos) return colunas;
    auto lista = detalhe.substr(inicio + 5, fim - inicio - 5);
    while (!lista.empty()) {
        const auto virgula = lista.find(',');
        auto nome = lista.substr(0, virgula);
        while (!nome.empty() && nome.front() == ' ')
            nome.remove_prefix(1);
        if (!nome.empty()) colunas.emplace_back(nome);
        if (virgula == std::string_view::npos) break;
        lista.remove_prefix(virgula + 1);
    }
    return colunas;
}

// Raises the classified error of a failed result (or of the connection when there is no result).
[[noreturn]] void ErroPostgres(PGconn* pg, const PGresult* r, std::string_view sql) {
    auto campo = [r](int codigo) {
        const char* v = r ? PQresultErrorField(r, codigo) : nullptr;
        return std::string(v ? v : "");
    };
    std::string estado = campo(PG_DIAG_SQLSTATE);
    std::string restricao = campo(PG_DIAG_CONSTRAINT_NAME);
    std::string msg = campo(PG_DIAG_MESSAGE_PRIMARY);
    if (msg.empty() && r) msg = ApararMensagem(PQresultErrorMessage(r));
    if (msg.empty()) msg = ApararMensagem(PQerrorMessage(pg));
    const std::string detalhe = campo(PG_DIAG_MESSAGE_DETAIL);
    if (!detalhe.empty()) msg += ". " + detalhe;
    if (!sql.empty()) msg += fmt::format(" [{}]", sql.substr(0, 300));
    bool conexaoRuim = PQstatus(pg) == CONNECTION_BAD;
    std::vector<std::string> colunas;
    if (std::string coluna = campo(PG_DIAG_COLUMN_NAME); !coluna.empty())
        colunas.push_back(std::move(coluna));
    else
        colunas = ColunasDoDetalhe(detalhe);
    throw ErroDoDriver(Classificar(estado, restricao, conexaoRuim), false, estado, msg, restricao,
                       std::move(colunas));
}

void Verificar(PGconn* pg, const Resultado& r, std::string_view sql) {
    if (!r) ErroPostgres(pg, nullptr, sql);
    switch (PQresultStatus(r.get())) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
        return;
    default:
        ErroPostgres(pg, r.get(), sql);
    }
}

// Leaves pipeline mode on the way out; libpq refuses while results are still owed, as on a lost connection.
struct FimDoPipeline {
    PGconn* pg;
    ~FimDoPipeline() { PQexitPipelineMode(pg); }
};

// Reads and drops whatever the server still has to send for the query in progress.
void Drenar(PGconn* pg) {
    while (PGresult* r = PQgetResult(pg))
        PQclear(r);
}

std::optional<std::string> DecodificarPercentual(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        unsigned valor = 0;
        if (i + 2 >= s.size()) return std::nullopt;
        auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, valor, 16);
        if (ec != std::errc() || p != s.data() + i + 3) return std::nullopt;
        out.push_back(static_cast<char>(valor));
        i += 2;
    }
    return out;
}

// Passwords written in a URL, as typed: "user:SENHA@host" and "?password=SENHA".
std::vector<std::string> SenhasDaUrl(std::string_view url) {
    std::vector<std::string> senhas;
    if (auto esquema = url.find("://"); esquema != std::string_view::npos) {
        std::string_view resto = url.substr(esquema + 3);
        // As libpq reads it: the credentials end at the first '@' met before any '/'.
        auto fim = resto.find_first_of("@/");
        if (fim != std::string_view::npos && resto[fim] == '@') {
            std::string_view credenciais = resto.substr(0, fim);
            if (auto dois = credenciais.find(':'); dois != std::string_view::npos)
                senhas.emplace_back(credenciais.substr(dois + 1));
        }
    }
    for (auto q = url.find('?'); q != std::string_view::npos;) {
        auto proximo = url.find('&', q + 1);
        std::string_view par =
            url.substr(q + 1, proximo == std::string_view::npos ? proximo : proximo - q - 1);
        auto igual = par.find('=');
        if (igual != std::string_view::npos && DecodificarPercentual(par.substr(0, igual)) == "password")
            senhas.emplace_back(par.substr(igual + 1));
        q = proximo;
    }
    return senhas;
}

void Substituir(std::string& texto, const std::string& de, std::string_view por) {
    if (de.empty()) return;
    for (auto p = texto.find(de); p != std::string::npos; p = texto.find(de, p + por.size()))
        texto.replace(p, de.size(), por);
}

// libpq may echo pieces of the URL (a malformed token, say); none of them may show a password.
std::string OcultarSenhas(std::string msg, std::string_view url) {
    for (const auto& senha : SenhasDaUrl(url)) {
        Substituir(msg, senha, "***");
        if (auto decodificada = DecodificarPercentual(senha)) Substituir(msg, *decodificada, "***");
    }
    return msg;
}

ColunaInfo InfoColuna(const PGresult* r, int i) {
    ColunaInfo c;
    c.nome = PQfname(r, i);
    const int mod = PQfmod(r, i);
    switch (PQftype(r, i)) {
    case kOidBool:
        c.tipo = TipoCampo::Boolean;
        break;
    case kOidInt8:
        c.tipo = TipoCampo::Largeint;
        break;
    case kOidInt2:
        c.tipo = TipoCampo::Smallint;
        break;
    case kOidInt4:
        c.tipo = TipoCampo::Integer;
        break;
    case kOidFloat4:
    case kOidFloat8:
        c.tipo = TipoCampo::Float;
        break;
    case kOidNumeric:
        c.tipo = TipoCampo::FMTBcd;
        if (mod >= 4) {
            c.tamanho = ((mod - 4) >> 16) & 0xffff;
            // The scale is an 11-bit signed field; a negative scale rounds to tens and has no fraction.
            c.escala = std::max(0, (((mod - 4) & 0x7ff) ^ 1024) - 1024);
        }
        break;
    case kOidVarchar:
    case kOidBpchar:
        c.tipo = TipoCampo::String;
        if (mod >= 4) c.tamanho = mod - 4;
        break;
    case kOidDate:
        c.tipo = TipoCampo::Date;
        break;
    case kOidTimestamp:
    case kOidTimestamptz:
        c.tipo = TipoCampo::DateTime;
        break;
    case kOidTime:
        c.tipo = TipoCampo::Time;
        break;
    case kOidBytea:
        c.tipo = TipoCampo::Blob;
        break;
    case kOidText:
    case kOidName:
    default:
        c.tipo = TipoCampo::String;
        break;
    }
    return c;
}

// A numeric's text of up to 18 digits ("-123.45"), the server's usual form, without the general parser's
// wide arithmetic; nullopt for anything else.
std::optional<Decimal> DecimalCurto(std::string_view t) {
    std::size_t p = !t.empty() && t[0] == '-' ? 1 : 0;
    if (p == t.size() || t.size() - p > 19) return std::nullopt;
    std::int64_t m = 0;
    int escala = -1;
    bool digito = false;
    for (; p < t.size(); ++p) {
        const char c = t[p];
        if (c >= '0' && c <= '9') {
            m = m * 10 + (c - '0');
            digito = true;
            if (escala >= 0) ++escala;
        } else if (c == '.' && escala < 0) {
            escala = 0;
        } else {
            return std::nullopt;
        }
    }
    // 19 characters hold 18 digits only with the point among them.
    if (!digito || (escala < 0 && t.size() - (t[0] == '-' ? 1 : 0) > 18)) return std::nullopt;
    return Decimal::FromRaw(t[0] == '-' ? -m : m, std::max(escala, 0));
}

// The exact decimal of a numeric's text; digits past the 18th decimal round half away from zero.
std::optional<Decimal> DecimalDoTexto(std::string_view t) {
    if (auto curto = DecimalCurto(t)) return curto;
    auto ponto = t.find('.');
    if (ponto == std::string_view::npos || t.size() - ponto - 1 <= Decimal::kMaxScale)
        return Decimal::TryParse(t);
    const std::size_t corte = ponto + 1 + Decimal::kMaxScale;
    std::string_view resto = t.substr(corte);
    if (!std::all_of(resto.begin(), resto.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    auto d = Decimal::TryParse(t.substr(0, corte));
    if (!d || resto[0] < '5') return d;
    const Decimal unidade = Decimal::FromRaw(1, Decimal::kMaxScale);
    return t[0] == '-' ? *d - unidade : *d + unidade;
}

std::string TextoDouble(double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

// Server notices ("already exists, skipping" ...) are not errors; libpq would print them on stderr.
void IgnorarAviso(void*, const char*) {}

class ComandoPostgres;

} // namespace

class SessaoPostgres {
public:
    SessaoPostgres(PGconn* pg, std::string url) : pg_(pg), url_(std::move(url)) {}
    ~SessaoPostgres() {
        if (!GuardarSessao(url_, pg_)) PQfinish(pg_);
    }
    SessaoPostgres(const SessaoPostgres&) = delete;
    SessaoPostgres& operator=(const SessaoPostgres&) = delete;

    PGconn* Pg() const { return pg_; }
    std::string NovoNome() { return fmt::format("vorn_s{}", ++ultimoNome_); }

    // The connection carries one query at a time: before another statement is sent, a command still
    // streaming rows receives the rest of them into memory.
    void Liberar();
    void IniciarLeitura(ComandoPostgres* c) { leitor_ = c; }
    void TerminarLeitura(const ComandoPostgres* c) {
        if (leitor_ == c) leitor_ = nullptr;
    }
    // Statements are dropped in batches, when the connection is free and not inside a failed transaction.
    void Desalocar(std::string nome) { desalocar_.push_back(std::move(nome)); }

    // Statements kept for their next use: preparing one costs a round trip and a parse on the server,
    // often more than running it. Each belongs to a generation; a schema change or a rollback (which may
    // undo one) starts a new one, and statements of an older generation are dropped, not reused: the server
    // would refuse a kept query whose columns changed.
    std::uint64_t Geracao() const { return geracao_; }
    void NovaGeracao(std::uint64_t geracaoEsquema) {
        ++geracao_;
        geracaoEsquema_ = geracaoEsquema;
        for (auto& [sql, livre] : livres_)
            Desalocar(std::move(livre.nome));
        livres_.clear();
    }
    void ConferirGeracao(std::uint64_t geracaoEsquema) {
        if (geracaoEsquema != geracaoEsquema_) NovaGeracao(geracaoEsquema);
    }
    // The name of an idle statement of this text, taken out; empty when none.
    std::string Retirar(const std::string& sql) {
        const auto it = livres_.find(sql);
        if (it == livres_.end()) return {};
        auto nome = std::move(it->second.nome);
        livres_.erase(it);
        return nome;
    }
    // Keeps an idle statement of the current generation, or drops it.
    void Devolver(const std::string& sql, std::string nome, std::uint64_t geracao) {
        if (geracao != geracao_) {
            Desalocar(std::move(nome));
            return;
        }
        // One lookup of the text: a statement run once per row comes back as often as it runs.
        const auto [novo, guardado] = livres_.try_emplace(sql);
        if (!guardado) {
            Desalocar(std::move(nome));
            return;
        }
        novo->second = Livre{std::move(nome), ++usos_};
        if (livres_.size() > kMaximoGuardados) {
            // The one just kept is the newest: never the least recently used.
            const auto velho =
                std::min_element(livres_.begin(), livres_.end(),
                                 [](const auto& a, const auto& b) { return a.second.uso < b.second.uso; });
            Desalocar(std::move(velho->second.nome));
            livres_.erase(velho);
        }
    }

    // Runs a statement without parameters and answers its result.
    Resultado Executar(const std::string& sql) {
        Liberar();
        Resultado r(PQexec(pg_, sql.c_str()));
        Verificar(pg_, r, sql);
        return r;
    }

    // The first column of the first row; nullopt when there is none or it is null.
    std::optional<std::string> Consultar(const std::string& sql) {
        Resultado r = Executar(sql);
        if (PQntuples(r.get()) < 1 || PQnfields(r.get()) < 1 || PQgetisnull(r.get(), 0, 0))
            return std::nullopt;
        return std::string(PQgetvalue(r.get(), 0, 0));
    }

private:
    void DesalocarPendentes();

    PGconn* pg_;
    // The address it was opened with: a kept session is reused for that address only.
    std::string url_;
    std::uint64_t ultimoNome_ = 0;
    ComandoPostgres* leitor_ = nullptr;
    std::vector<std::string> desalocar_;
    struct Livre {
        std::string nome;
        std::uint64_t uso = 0;
    };
    std::unordered_map<std::string, Livre> livres_;
    std::uint64_t usos_ = 0;
    std::uint64_t geracao_ = 0;
    // The process's schema generation the kept statements were prepared under.
    std::uint64_t geracaoEsquema_ = 0;
};

namespace {

// When a new statement goes to the server: at once, or with its first run (one round trip for both).
enum class Preparo { JaNoServidor, ComAPrimeiraExecucao };

class ComandoPostgres final : public Comando {
public:
    ComandoPostgres(const std::shared_ptr<SessaoPostgres>& sessao, std::shared_ptr<std::uint64_t> marca,
                    const SqlPreparado& p, Preparo preparo)
        : Comando(p.sql, p.nomesUnicos), sessao_(sessao), marca_(std::move(marca)),
          nome_(sessao->Retirar(p.sql)), geracao_(sessao->Geracao()), valores_(p.nomesUnicos.size()),
          textos_(p.nomesUnicos.size(), nullptr), tamanhos_(p.nomesUnicos.size(), 0),
          formatos_(p.nomesUnicos.size(), 0), noServidor_(!nome_.empty()) {
        if (noServidor_) return;
        nome_ = sessao->NovoNome();
        if (preparo == Preparo::JaNoServidor) {
            sessao->Liberar();
            PrepararNoServidor(*sessao);
        }
    }

    ~ComandoPostgres() override {
        Fechar();
        // One never sent has nothing on the server to keep or drop.
        if (auto s = sessao_.lock(); s && noServidor_) s->Devolver(Sql(), std::move(nome_), geracao_);
    }

    std::int64_t Executar() override {
        const auto s = Liberada();
        const Resultado r = ExecutarPreparado(*s);
        std::string_view linhas = PQcmdTuples(r.get());
        std::int64_t n = 0;
        std::from_chars(linhas.data(), linhas.data() + linhas.size(), n);
        return n;
    }

    void Abrir() override {
        const auto s = Liberada();
        // Rows are streamed one result at a time, which a pipeline does not take: prepared on its own.
        if (!noServidor_) PrepararNoServidor(*s);
        PGconn* pg = s->Pg();
        if (!PQsendQueryPrepared(pg, nome_.c_str(), QtdParametros(), textos_.data(), tamanhos_.data(),
                                 formatos_.data(), 0))
            ErroPostgres(pg, nullptr, Sql());
        if (!PQsetSingleRowMode(pg)) {
            Drenar(pg);
            ErroPostgres(pg, nullptr, Sql());
        }
        lendo_ = true;
        s->IniciarLeitura(this);
        colunasPendentes_ = true;
        // The first result tells the columns (also of an empty result) and the statement's own errors.
        if (Resultado r = Receber(*s)) recebidos_.push_back(std::move(r));
        aberto_ = true;
    }

    // Every row in one result: no result per row.
    void AbrirInteira() {
        const auto s = Liberada();
        Resultado r = ExecutarPreparado(*s);
        LerColunas(r.get());
        if (PQntuples(r.get()) > 0) recebidos_.push_back(std::move(r));
        aberto_ = true;
    }

    bool Proximo() override {
        if (atual_ && ++linhaAtual_ < PQntuples(atual_.get())) return true;
        atual_.reset();
        if (!aberto_) return false;
        while (true) {
            if (!recebidos_.empty()) {
                atual_ = std::move(recebidos_.front());
                recebidos_.erase(recebidos_.begin());
                linhaAtual_ = 0;
                if (PQntuples(atual_.get()) > 0) return true;
                atual_.reset();
                continue;
            }
            if (erro_) {
                aberto_ = false;
                std::rethrow_exception(std::exchange(erro_, nullptr));
            }
            if (!lendo_) break;
            try {
                auto s = Sessao();
                if (Resultado r = Receber(*s)) recebidos_.push_back(std::move(r));
            } catch (...) {
                aberto_ = false;
                throw;
            }
        }
        aberto_ = false;
        return false;
    }

    void Fechar() override {
        if (lendo_) {
            // Reading the rest keeps the statement's effects and the transaction intact; a cancel would not.
            auto s = sessao_.lock();
            if (s) Drenar(s->Pg());
            TerminarLeitura(s.get());
        }
        recebidos_.clear();
        atual_.reset();
        erro_ = nullptr;
        aberto_ = false;
    }

    std::size_t QtdColunas() const override { return colunas_.size(); }
    const ColunaInfo& Coluna(std::size_t i) const override { return colunas_.at(i); }

    bool IsNull(std::size_t i) const override { return PQgetisnull(Linha(), linhaAtual_, Col(i)) != 0; }

    std::size_t LinhasRecebidas() const {
        std::size_t n = atual_ ? static_cast<std::size_t>(PQntuples(atual_.get()) - linhaAtual_ - 1) : 0;
        for (const auto& r : recebidos_)
            n += static_cast<std::size_t>(PQntuples(r.get()));
        return n;
    }

    Variant Valor(std::size_t i) const override {
        const auto texto = TextoOuNulo(i);
        if (!texto) return {};
        const std::string_view t = *texto;
        switch (colunas_[i].tipo) {
        case TipoCampo::Boolean:
            return t == "t";
        case TipoCampo::Largeint:
            return static_cast<long long>(Inteiro<std::int64_t>(i, t));
        case TipoCampo::Integer:
        case TipoCampo::Smallint:
            return Inteiro<int>(i, t);
        case TipoCampo::Float:
            return Real(i, t);
        case TipoCampo::FMTBcd:
            return DecimalDe(i, t);
        case TipoCampo::Date:
            return Data::Parse(t);
        case TipoCampo::DateTime:
            return DataHora::Parse(t);
        case TipoCampo::Blob:
            return Bytea(t);
        default:
            return std::string(t);
        }
    }

    // The typed reads take the value's text once (its null flag only for an empty one), as Valor does. An
    // integer's text is short and ends at libpq's terminating NUL: its length is not asked.
    std::int64_t GetInt64(std::size_t i) const override {
        const PGresult* r = Linha();
        const int c = Col(i);
        const char* texto = PQgetvalue(r, linhaAtual_, c);
        if (*texto == '\0' && PQgetisnull(r, linhaAtual_, c)) return 0;
        switch (colunas_[i].tipo) {
        case TipoCampo::Largeint:
        case TipoCampo::Integer:
        case TipoCampo::Smallint:
            return Inteiro<std::int64_t>(i, std::string_view(texto));
        default:
            return Valor(i).AsInt64();
        }
    }

    Decimal GetDecimal(std::size_t i) const override {
        const auto texto = TextoOuNulo(i);
        if (!texto) return Decimal();
        switch (colunas_[i].tipo) {
        case TipoCampo::Largeint:
        case TipoCampo::Integer:
        case TipoCampo::Smallint:
            return Decimal(static_cast<long long>(Inteiro<std::int64_t>(i, *texto)));
        case TipoCampo::FMTBcd:
            return DecimalDe(i, *texto);
        default:
            return Valor(i).AsDecimal();
        }
    }

    std::string GetTexto(std::size_t i) const override {
        const auto texto = TextoOuNulo(i);
        if (!texto) return {};
        switch (colunas_[i].tipo) {
        case TipoCampo::Boolean:
        case TipoCampo::DateTime:
        case TipoCampo::Blob:
            // The same text the other drivers give for these.
            return Valor(i).AsString();
        default:
            return std::string(*texto);
        }
    }

    // Takes in the rest of the rows so that the connection can run another statement, gathered into
    // results of up to kLinhasPorBloco rows.
    void Bufferizar(SessaoPostgres& s) {
        Resultado bloco;
        try {
            while (lendo_) {
                const Resultado r = Receber(s);
                if (!r) break;
                if (!bloco) bloco = NovoBloco(r.get());
                AcrescentarAoBloco(bloco.get(), r.get());
                if (PQntuples(bloco.get()) >= kLinhasPorBloco) recebidos_.push_back(std::move(bloco));
            }
            if (bloco) recebidos_.push_back(std::move(bloco));
        } catch (...) {
            // The rows before it are read first; the error is raised to this command's reader once it
            // reaches that point, not to the other statement.
            if (bloco) recebidos_.push_back(std::move(bloco));
            erro_ = std::current_exception();
        }
    }

protected:
    void BindNativo(std::size_t indice, const Variant& v) override {
        auto& valor = valores_[indice] = TextoParametro(indice, v);
        textos_[indice] = valor ? valor->data() : nullptr;
        tamanhos_[indice] = valor ? static_cast<int>(valor->size()) : 0;
        formatos_[indice] = v.Tipo() == TipoValor::Blob ? 1 : 0; // raw bytes
    }

private:
    int QtdParametros() const { return static_cast<int>(valores_.size()); }

    std::optional<std::string> TextoParametro(std::size_t indice, const Variant& v) const {
        switch (v.Tipo()) {
        case TipoValor::Null:
            return std::nullopt;
        case TipoValor::Bool:
            return *v.Get<bool>() ? "1" : "0"; // valid input for boolean and integer flag columns alike
        case TipoValor::Int:
        case TipoValor::Int64:
            return std::to_string(v.AsInt64());
        case TipoValor::Decimal:
            return v.Get<Decimal>()->ToString();
        case TipoValor::Double:
            return TextoDouble(*v.Get<double>());
        case TipoValor::Text: {
            const std::string& s = *v.Get<std::string>();
            if (s.find('\0') != std::string::npos)
                throw EBancoDados(
                    TipoErroBanco::Outro, "",
                    fmt::format("O parâmetro {} contém um caractere nulo, que o PostgreSQL não aceita "
                                "em texto",
                                NomesParametros()[indice]));
            return s;
        }
        case TipoValor::Data:
            if (v.Get<Data>()->IsNull()) return std::nullopt;
            return v.Get<Data>()->ToISO();
        case TipoValor::DataHora:
            if (v.Get<DataHora>()->IsNull()) return std::nullopt;
            return v.Get<DataHora>()->ToISO();
        case TipoValor::Blob: {
            const Bytes& b = v.AsBlob();
            return std::string(b.begin(), b.end());
        }
        }
        return std::nullopt;
    }

    // The connection, free for this command's next run: its earlier run closed, another reader's rest taken
    // in.
    std::shared_ptr<SessaoPostgres> Liberada() {
        Fechar();
        auto s = Sessao();
        s->Liberar();
        if (marca_) ++*marca_;
        return s;
    }

    // The connection must be free.
    void PrepararNoServidor(SessaoPostgres& s) {
        Resultado r(PQprepare(s.Pg(), nome_.c_str(), Sql().c_str(), QtdParametros(), nullptr));
        Verificar(s.Pg(), r, Sql());
        noServidor_ = true;
    }

    // Runs the statement and answers its whole result.
    Resultado ExecutarPreparado(SessaoPostgres& s) {
        if (!noServidor_) return PrepararEExecutar(s);
        Resultado r(PQexecPrepared(s.Pg(), nome_.c_str(), QtdParametros(), textos_.data(), tamanhos_.data(),
                                   formatos_.data(), 0));
        Verificar(s.Pg(), r, Sql());
        return r;
    }

    // The preparation and the first run in one pipeline, answered as the two calls would be: a failed
    // preparation raises its own error (the run is then skipped by the server), else the run's result.
    Resultado PrepararEExecutar(SessaoPostgres& s) {
        PGconn* pg = s.Pg();
        if (!PQenterPipelineMode(pg)) ErroPostgres(pg, nullptr, Sql());
        const FimDoPipeline fim{pg};
        // A failed send's message is libpq's, read before another call replaces it.
        if (!PQsendPrepare(pg, nome_.c_str(), Sql().c_str(), QtdParametros(), nullptr))
            ErroPostgres(pg, nullptr, Sql());
        const bool enviado = PQsendQueryPrepared(pg, nome_.c_str(), QtdParametros(), textos_.data(),
                                                 tamanhos_.data(), formatos_.data(), 0) != 0;
        if (!PQpipelineSync(pg)) ErroPostgres(pg, nullptr, Sql());
        auto [preparo, execucao] = ResultadosDoPipeline(pg);
        if (preparo && PQresultStatus(preparo.get()) == PGRES_COMMAND_OK) noServidor_ = true;
        Verificar(pg, preparo, Sql());
        if (!enviado) ErroPostgres(pg, nullptr, Sql());
        Verificar(pg, execucao, Sql());
        return std::move(execucao);
    }

    // The first result of each of the pipeline's two queries, read up to its end (the sync point), or up to
    // a lost connection's end.
    static std::pair<Resultado, Resultado> ResultadosDoPipeline(PGconn* pg) {
        std::pair<Resultado, Resultado> r;
        int consulta = 0;
        while (consulta <= 2) {
            Resultado proximo(PQgetResult(pg));
            if (!proximo) {
                // Each query's results end with a null; a broken connection's end with nothing more.
                if (PQstatus(pg) == CONNECTION_BAD) break;
                ++consulta;
                continue;
            }
            if (PQresultStatus(proximo.get()) == PGRES_PIPELINE_SYNC) break;
            Resultado& destino = consulta == 0 ? r.first : r.second;
            if (consulta < 2 && !destino) destino = std::move(proximo);
        }
        return r;
    }

    std::shared_ptr<SessaoPostgres> Sessao() const {
        if (auto s = sessao_.lock()) return s;
        throw EBancoDados(TipoErroBanco::ConexaoPerdida, "",
                          "A conexão deste comando já foi encerrada [" + Sql().substr(0, 300) + "]");
    }

    void TerminarLeitura(SessaoPostgres* s) {
        lendo_ = false;
        if (s) s->TerminarLeitura(this);
    }

    // An empty result with the columns of `linha`, to gather rows into.
    static Resultado NovoBloco(const PGresult* linha) {
        Resultado bloco(PQcopyResult(linha, PG_COPYRES_ATTRS));
        if (!bloco) SemMemoria();
        return bloco;
    }

    // Appends the one row of a single-row result to a block.
    static void AcrescentarAoBloco(PGresult* bloco, const PGresult* linha) {
        const int n = PQntuples(bloco);
        for (int c = 0; c < PQnfields(linha); ++c) {
            const bool nulo = PQgetisnull(linha, 0, c) != 0;
            // PQsetvalue copies the value (null-terminated), or takes a null for a length of -1.
            if (!PQsetvalue(bloco, n, c, nulo ? nullptr : PQgetvalue(linha, 0, c),
                            nulo ? -1 : PQgetlength(linha, 0, c)))
                SemMemoria();
        }
    }

    [[noreturn]] static void SemMemoria() {
        throw EBancoDados(TipoErroBanco::Outro, "", "Sem memória para guardar as linhas de uma consulta");
    }

    // The next row of the query in progress; nullptr once it ended (the connection is then free).
    Resultado Receber(SessaoPostgres& s) {
        PGconn* pg = s.Pg();
        while (true) {
            Resultado r(PQgetResult(pg));
            if (!r) {
                TerminarLeitura(&s);
                return nullptr;
            }
            const ExecStatusType estado = PQresultStatus(r.get());
            if (estado != PGRES_SINGLE_TUPLE && estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK) {
                Drenar(pg);
                TerminarLeitura(&s);
                ErroPostgres(pg, r.get(), Sql());
            }
            if (colunasPendentes_) LerColunas(r.get());
            if (estado == PGRES_SINGLE_TUPLE) return r;
            // The query's closing result; the end marker follows.
        }
    }

    void LerColunas(const PGresult* r) {
        colunasPendentes_ = false;
        colunas_.clear();
        for (int i = 0; i < PQnfields(r); ++i)
            colunas_.push_back(InfoColuna(r, i));
    }

    const PGresult* Linha() const {
        if (!atual_) throw EBancoDados(TipoErroBanco::Outro, "", "Nenhuma linha corrente no resultado");
        return atual_.get();
    }

    int Col(std::size_t i) const {
        if (i >= colunas_.size()) throw EBancoDados(TipoErroBanco::Outro, "", "Coluna fora do resultado");
        return static_cast<int>(i);
    }

    // The current row's text of a column, or nullopt for a null: only an empty text needs the null flag.
    std::optional<std::string_view> TextoOuNulo(std::size_t i) const {
        const PGresult* r = Linha();
        const int c = Col(i);
        const int tamanho = PQgetlength(r, linhaAtual_, c);
        if (tamanho == 0 && PQgetisnull(r, linhaAtual_, c)) return std::nullopt;
        return std::string_view(PQgetvalue(r, linhaAtual_, c), static_cast<std::size_t>(tamanho));
    }

    [[noreturn]] void ValorInvalido(std::size_t i, std::string_view t) const {
        throw EBancoDados(
            TipoErroBanco::Outro, "",
            fmt::format("Valor \"{}\" da coluna {} não pode ser lido", t.substr(0, 60), colunas_[i].nome));
    }

    template <class T> T Inteiro(std::size_t i, std::string_view t) const {
        T v{};
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || p != t.data() + t.size()) ValorInvalido(i, t);
        return v;
    }

    double Real(std::size_t i, std::string_view t) const {
        double v = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || p != t.data() + t.size()) ValorInvalido(i, t);
        return v;
    }

    Decimal DecimalDe(std::size_t i, std::string_view t) const {
        auto d = DecimalDoTexto(t);
        if (!d) ValorInvalido(i, t); // NaN, infinity, or more digits than a Decimal holds
        return *d;
    }

    static Bytes Bytea(std::string_view t) {
        std::size_t n = 0;
        // The text is null-terminated by libpq.
        unsigned char* p = PQunescapeBytea(reinterpret_cast<const unsigned char*>(t.data()), &n);
        if (!p) throw EBancoDados(TipoErroBanco::Outro, "", "Sem memória para ler um campo binário");
        Bytes b(p, p + n);
        PQfreemem(p);
        return b;
    }

    std::weak_ptr<SessaoPostgres> sessao_;
    // Moved on by each run of a statement that may change rows (MarcaLeituras); null for the others.
    std::shared_ptr<std::uint64_t> marca_;
    std::string nome_;
    std::uint64_t geracao_;
    std::vector<std::optional<std::string>> valores_;
    // What libpq is given of valores_, kept by each bind: a statement run once per row of a save sends its
    // values without building them again.
    std::vector<const char*> textos_;
    std::vector<int> tamanhos_;
    std::vector<int> formatos_;
    std::vector<ColunaInfo> colunas_;
    // Received, not yet read, in order: a vector, as a deque would allocate for every command; it holds one
    // result while rows stream, a few blocks after Bufferizar.
    std::vector<Resultado> recebidos_;
    Resultado atual_;         // the result holding the current row
    int linhaAtual_ = 0;      // the current row's index in it
    std::exception_ptr erro_; // the query's error, after the rows received before it
    bool noServidor_;         // prepared on the server under nome_
    bool lendo_ = false;      // the connection is streaming this command's rows
    bool aberto_ = false;
    bool colunasPendentes_ = false;
};

} // namespace

void AbrirLeituraInteira(Comando& cmd) {
    if (auto* pg = dynamic_cast<ComandoPostgres*>(&cmd))
        pg->AbrirInteira();
    else
        cmd.Abrir();
}

void AbrirLeituraLonga(Comando& cmd) {
    cmd.Abrir();
}

std::size_t LinhasRecebidas(const Comando& cmd) {
    const auto* pg = dynamic_cast<const ComandoPostgres*>(&cmd);
    return pg ? pg->LinhasRecebidas() : 0;
}

void SessaoPostgres::Liberar() {
    if (ComandoPostgres* leitor = std::exchange(leitor_, nullptr)) leitor->Bufferizar(*this);
    if (desalocar_.size() >= kLoteDesalocar) DesalocarPendentes();
}

void SessaoPostgres::DesalocarPendentes() {
    // DEALLOCATE would fail in an aborted transaction, and a failure would abort a healthy one.
    PGTransactionStatusType t = PQtransactionStatus(pg_);
    if (t != PQTRANS_IDLE && t != PQTRANS_INTRANS) return;
    std::string sql;
    for (const auto& nome : desalocar_)
        sql += "DEALLOCATE " + nome + ";";
    desalocar_.clear();
    Resultado r(PQexec(pg_, sql.c_str()));
    Verificar(pg_, r, sql);
}

ConexaoPostgres::ConexaoPostgres(std::string url) : Conexao(std::move(url)) {
    if (PGconn* guardada = TomarSessaoGuardada(Url())) {
        sessao_ = std::make_shared<SessaoPostgres>(guardada, Url());
        try {
            Iniciar();
            return;
        } catch (const EBancoDados&) {
            // The server ended the kept session: a new one below.
            sessao_.reset();
        }
    }
    PGconn* pg = PQconnectdb(Url().c_str());
    if (!pg) throw EBancoDados(TipoErroBanco::ConexaoPerdida, "", "Sem memória para conectar ao PostgreSQL");
    sessao_ = std::make_shared<SessaoPostgres>(pg, Url());
    PQsetNoticeProcessor(pg, IgnorarAviso, nullptr);
    if (PQstatus(pg) != CONNECTION_OK)
        throw EBancoDados(TipoErroBanco::ConexaoPerdida, "08001",
                          "Não foi possível conectar ao PostgreSQL: " +
                              OcultarSenhas(ApararMensagem(PQerrorMessage(pg)), Url()));
    Iniciar();
}

namespace {

std::string ComandoEsperaBloqueio(int milissegundos) {
    return fmt::format("SET lock_timeout = {}", std::max(milissegundos, 0));
}

} // namespace

// Text as UTF-8, dates as ISO, backslashes literal in strings, bytea as hex (as the reader decodes). Cursors
// are read to their end: planned for the whole result, as the same query run plainly (the server's default
// plans them for their first tenth). The lock wait goes in the same round trip.
void ConexaoPostgres::Iniciar() {
    ExecutarTexto("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; "
                  "SET standard_conforming_strings = on; SET bytea_output = 'hex'; "
                  "SET cursor_tuple_fraction = 1; " +
                  ComandoEsperaBloqueio(EsperaBloqueioPadrao()));
}

ConexaoPostgres::~ConexaoPostgres() {
    DesfazerTudo();
}

void ConexaoPostgres::DefinirEsperaBloqueio(int milissegundos) {
    ExecutarTexto(ComandoEsperaBloqueio(milissegundos));
}

Conexao::EstadoTransacaoBanco ConexaoPostgres::EstadoNoBanco() const {
    switch (PQtransactionStatus(sessao_->Pg())) {
    case PQTRANS_IDLE:
        return EstadoTransacaoBanco::Nenhuma;
    case PQTRANS_INERROR:
        return EstadoTransacaoBanco::Falhou;
    default:
        return EstadoTransacaoBanco::Ativa; // in a transaction, streaming a query, or lost with the server
    }
}

void ConexaoPostgres::ExecutarTexto(const std::string& sql) {
    sessao_->Executar(sql);
}

std::unique_ptr<Comando> ConexaoPostgres::PrepararNativo(const SqlPreparado& sql) {
    sessao_->ConferirGeracao(GeracaoEsquema());
    return std::make_unique<ComandoPostgres>(sessao_, marca_.ParaComando(sql.sql), sql,
                                             Preparo::JaNoServidor);
}

std::unique_ptr<Comando> ConexaoPostgres::PrepararParaExecutarJa(const SqlPreparado& sql) {
    sessao_->ConferirGeracao(GeracaoEsquema());
    return std::make_unique<ComandoPostgres>(sessao_, marca_.ParaComando(sql.sql), sql,
                                             Preparo::ComAPrimeiraExecucao);
}

void ConexaoPostgres::AoDesfazer() {
    sessao_->NovaGeracao(GeracaoEsquema());
    marca_.Mudar();
}

std::uint64_t ConexaoPostgres::MarcaLeiturasTransacao() const {
    return EstadoNoBanco() == EstadoTransacaoBanco::Ativa ? marca_.Valor() : 0;
}

std::int64_t ConexaoPostgres::ProximoValorSequencia(const std::string& nome) {
    GarantirSequencia(nome);
    auto v = sessao_->Consultar("SELECT nextval('" + nome + "')");
    return v ? std::stoll(*v) : 0;
}

std::vector<std::int64_t> ConexaoPostgres::ProximosValoresSequencia(const std::string& nome,
                                                                    std::int64_t quantidade) {
    GarantirSequencia(nome);
    // One round trip for the whole draw; the array keeps the order the values were drawn in.
    const auto v = sessao_->Consultar(fmt::format(
        "SELECT array_to_string(ARRAY(SELECT nextval('{}') FROM generate_series(1, {}) ORDER BY 1), ',')",
        nome, quantidade));
    std::vector<std::int64_t> valores;
    valores.reserve(static_cast<std::size_t>(quantidade));
    for (std::string_view resto = v ? std::string_view(*v) : std::string_view(); !resto.empty();) {
        const auto virgula = resto.find(',');
        valores.push_back(std::stoll(std::string(resto.substr(0, virgula))));
        resto = virgula == std::string_view::npos ? std::string_view() : resto.substr(virgula + 1);
    }
    if (valores.size() != static_cast<std::size_t>(quantidade))
        throw EBancoDados(TipoErroBanco::Outro, "", "Sequência sem valores: " + nome);
    return valores;
}

void ConexaoPostgres::DefinirValorSequencia(const std::string& nome, std::int64_t valor) {
    GarantirSequencia(nome);
    // setval(n, false) makes the next draw answer n itself.
    sessao_->Consultar(valor >= 1 ? fmt::format("SELECT setval('{}', {})", nome, valor)
                                  : fmt::format("SELECT setval('{}', 1, false)", nome));
}

namespace {

// Another connection creating the same sequence at the same moment is not an error.
void CriarSequencia(SessaoPostgres& s, const std::string& nomeQualificado) {
    try {
        s.Executar("CREATE SEQUENCE IF NOT EXISTS " + nomeQualificado);
    } catch (const EBancoDados& e) {
        if (e.CodigoNativo() != "23505" && e.CodigoNativo() != "42P07") throw;
    }
}

} // namespace

void ConexaoPostgres::GarantirSequencia(const std::string& nome) {
    if (sequencias_.contains(nome)) return;
    if (!InTransaction()) {
        CriarSequencia(*sessao_, nome);
    } else if (sessao_->Consultar("SELECT to_regclass('" + nome + "') IS NOT NULL") != "t") {
        CriarSequenciaForaDaTransacao(nome);
        // The lookup left this session a cached "no such relation" that name lookups without a lock (as
        // nextval's) keep seeing until the transaction ends; opening the sequence with a lock refreshes it.
        sessao_->Executar("SELECT 1 FROM " + nome + " WHERE FALSE");
    }
    sequencias_.insert(nome);
}

// Created inside the caller's transaction, the sequence would vanish with a rollback (of the transaction or
// of any savepoint) while this connection still counted on it, and would hold other connections that
// create it until the transaction ends. A short connection of its own makes it durable at once.
void ConexaoPostgres::CriarSequenciaForaDaTransacao(const std::string& nome) {
    auto esquema = sessao_->Consultar("SELECT current_schema()");
    if (!esquema)
        throw EBancoDados(TipoErroBanco::Outro, "",
                          "Nenhum esquema válido no search_path para criar " + nome);
    char* citado = PQescapeIdentifier(sessao_->Pg(), esquema->c_str(), esquema->size());
    if (!citado) ErroPostgres(sessao_->Pg(), nullptr, {});
    std::string qualificado = std::string(citado) + "." + nome;
    PQfreemem(citado);
    ConexaoPostgres lado(Url());
    CriarSequencia(*lado.sessao_, qualificado);
}

} // namespace fw
