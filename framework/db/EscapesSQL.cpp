#include "framework/db/EscapesSQL.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <vector>

namespace fw {

std::size_t FimTrechoInerte(std::string_view sql, std::size_t pos) {
    if (pos >= sql.size()) return pos;
    const char c = sql[pos];
    if (c == '\'' || c == '"') {
        std::size_t i = pos + 1;
        while (true) {
            i = sql.find(c, i);
            if (i == std::string_view::npos) return sql.size();
            // A doubled quote stands for itself.
            if (i + 1 < sql.size() && sql[i + 1] == c) {
                i += 2;
                continue;
            }
            return i + 1;
        }
    }
    if (sql.compare(pos, 2, "--") == 0) {
        const std::size_t fim = sql.find('\n', pos + 2);
        return fim == std::string_view::npos ? sql.size() : fim + 1;
    }
    if (sql.compare(pos, 2, "/*") == 0) {
        const std::size_t fim = sql.find("*/", pos + 2);
        return fim == std::string_view::npos ? sql.size() : fim + 2;
    }
    return pos;
}

std::string MaiusculasAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

namespace {

std::string_view NomeDialeto(Dialeto d) {
    switch (d) {
    case Dialeto::Firebird:
        return "Firebird";
    case Dialeto::Oracle:
        return "Oracle";
    case Dialeto::SQLServer:
        return "SQL Server";
    case Dialeto::PostgreSQL:
        return "PostgreSQL";
    case Dialeto::SQLite:
        return "SQLite";
    }
    return "desconhecido";
}

// One escape met in the text, its arguments already expanded.
struct Chamada {
    std::string nome;
    std::vector<std::string> args;
    Dialeto dialeto;
    std::size_t posicao;

    bool EhPG() const { return dialeto == Dialeto::PostgreSQL; }
};

[[noreturn]] void Falhar(const Chamada& c, std::string_view motivo) {
    throw ESQLTexto(fmt::format("Escape SQL {{{}}} na posição {}: {}", c.nome, c.posicao + 1, motivo));
}

std::string Limit(const Chamada& c) {
    const std::string& n = c.args[0];
    if (!std::all_of(n.begin(), n.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        Falhar(c, fmt::format("o limite deve ser um número inteiro, recebeu '{}'", n));
    return "LIMIT " + n;
}

std::string Concat(const Chamada& c) {
    std::string r = "(" + c.args[0];
    for (std::size_t i = 1; i < c.args.size(); ++i)
        r += " || " + c.args[i];
    return r + ")";
}

std::string Length(const Chamada& c) {
    return "LENGTH(" + c.args[0] + ")";
}
std::string UCase(const Chamada& c) {
    return "UPPER(" + c.args[0] + ")";
}
std::string LCase(const Chamada& c) {
    return "LOWER(" + c.args[0] + ")";
}

std::string Substring(const Chamada& c) {
    const auto& a = c.args;
    if (c.EhPG())
        return fmt::format("SUBSTRING({} FROM {}{})", a[0], a[1], a.size() > 2 ? " FOR " + a[2] : "");
    return fmt::format("SUBSTR({}, {}{})", a[0], a[1], a.size() > 2 ? ", " + a[2] : "");
}

std::string ParteData(const Chamada& c, std::string_view formato, std::string_view campo) {
    if (c.EhPG()) return fmt::format("EXTRACT({} FROM {})::integer", campo, c.args[0]);
    return fmt::format("CAST(STRFTIME('{}', {}) AS INTEGER)", formato, c.args[0]);
}

std::string Year(const Chamada& c) {
    return ParteData(c, "%Y", "YEAR");
}
std::string Month(const Chamada& c) {
    return ParteData(c, "%m", "MONTH");
}
std::string Day(const Chamada& c) {
    return ParteData(c, "%d", "DAY");
}

struct TipoConvert {
    std::string_view nome;
    std::string_view sqlite;
    std::string_view pg;
};

constexpr TipoConvert kTiposConvert[] = {
    {"SQL_VARCHAR", "TEXT", "VARCHAR"},     {"SQL_INTEGER", "INTEGER", "INTEGER"},
    {"SQL_BIGINT", "INTEGER", "BIGINT"},    {"SQL_DOUBLE", "REAL", "DOUBLE PRECISION"},
    {"SQL_NUMERIC", "NUMERIC", "NUMERIC"},  {"SQL_DATE", "TEXT", "DATE"},
    {"SQL_TIMESTAMP", "TEXT", "TIMESTAMP"},
};

std::string Convert(const Chamada& c) {
    const std::string tipo = MaiusculasAscii(c.args[1]);
    for (const auto& t : kTiposConvert)
        if (t.nome == tipo) return fmt::format("CAST({} AS {})", c.args[0], c.EhPG() ? t.pg : t.sqlite);
    Falhar(c, fmt::format("tipo de conversão desconhecido '{}'", c.args[1]));
}

// Whether an iif branch name stands for the dialect; nullopt when the name is unknown.
std::optional<bool> RamoCasa(std::string_view nome, Dialeto d) {
    if (nome == "SQLITE") return d == Dialeto::SQLite;
    if (nome == "PG" || nome == "POSTGRESQL") return d == Dialeto::PostgreSQL;
    if (nome == "FIREBIRD" || nome == "MSSQL" || nome == "ORACLE") return false;
    return std::nullopt;
}

std::string Iif(const Chamada& c) {
    if (c.args.size() % 2 != 0) Falhar(c, "os argumentos devem vir em pares de dialeto e texto");
    std::optional<std::size_t> escolhido, ramoPG;
    // Every name is checked, so that a typo shows on any dialect.
    for (std::size_t i = 0; i < c.args.size(); i += 2) {
        const std::string nome = MaiusculasAscii(c.args[i]);
        const std::optional<bool> casa = RamoCasa(nome, c.dialeto);
        if (!casa) Falhar(c, fmt::format("dialeto desconhecido '{}'", c.args[i]));
        if (*casa && !escolhido) escolhido = i + 1;
        if (!ramoPG && RamoCasa(nome, Dialeto::PostgreSQL).value_or(false)) ramoPG = i + 1;
    }
    // Texts written before the embedded database existed name only the server dialects; their PostgreSQL
    // branch (LIMIT, ||, CAST ...) is what SQLite understands too, and dropping it would change the result.
    if (!escolhido && c.dialeto == Dialeto::SQLite) escolhido = ramoPG;
    return escolhido ? c.args[*escolhido] : std::string();
}

std::string Round(const Chamada& c) {
    if (c.EhPG()) return fmt::format("ROUND(CAST({} AS NUMERIC), {})", c.args[0], c.args[1]);
    return fmt::format("ROUND({}, {})", c.args[0], c.args[1]);
}

std::string SemAcento(const Chamada& c) {
    return fmt::format("{}({})", c.EhPG() ? "unaccent" : "SEMACENTO", c.args[0]);
}

std::string DataAtual(const Chamada&) {
    return "CURRENT_DATE";
}

struct DefEscape {
    std::string_view nome;
    std::size_t minArgs;
    std::size_t maxArgs;
    std::string (*traduzir)(const Chamada&);
    bool aceitaVazio = false;
};

constexpr std::size_t kSemLimite = static_cast<std::size_t>(-1);

constexpr DefEscape kEscapes[] = {
    {"LIMIT", 1, 1, Limit},
    {"CONCAT", 2, kSemLimite, Concat},
    {"LENGTH", 1, 1, Length},
    {"SUBSTRING", 2, 3, Substring},
    {"UCASE", 1, 1, UCase},
    {"LCASE", 1, 1, LCase},
    {"YEAR", 1, 1, Year},
    {"MONTH", 1, 1, Month},
    {"DAY", 1, 1, Day},
    {"CONVERT", 2, 2, Convert},
    // A branch may be left empty on purpose.
    {"IIF", 2, kSemLimite, Iif, true},
    {"ROUND", 2, 2, Round},
    {"SEMACENTO", 1, 1, SemAcento},
    {"GETDATE", 0, 0, DataAtual},
    {"CURRENT_DATE", 0, 0, DataAtual},
};

const DefEscape* ProcurarEscape(std::string_view nome) {
    for (const auto& e : kEscapes)
        if (e.nome == nome) return &e;
    return nullptr;
}

void ConferirArgumentos(const DefEscape& def, const Chamada& c) {
    const std::size_t n = c.args.size();
    if (n < def.minArgs || n > def.maxArgs) {
        if (def.minArgs == def.maxArgs)
            Falhar(c, fmt::format("espera {} argumento(s), recebeu {}", def.minArgs, n));
        if (def.maxArgs == kSemLimite)
            Falhar(c, fmt::format("espera ao menos {} argumentos, recebeu {}", def.minArgs, n));
        Falhar(c, fmt::format("espera de {} a {} argumentos, recebeu {}", def.minArgs, def.maxArgs, n));
    }
    if (def.aceitaVazio) return;
    for (std::size_t i = 0; i < n; ++i)
        if (c.args[i].empty()) Falhar(c, fmt::format("o argumento {} está vazio", i + 1));
}

// Trailing blanks before `fixo` belong to a comment or literal (the newline ending a -- comment) and stay.
std::string Aparar(std::string s, std::size_t fixo) {
    while (s.size() > fixo && EhEspacoASCII(s.back()))
        s.pop_back();
    std::size_t ini = 0;
    while (ini < s.size() && EhEspacoASCII(s[ini]))
        ++ini;
    s.erase(0, ini);
    return s;
}

// Single pass over the text; nested escapes are expanded as their enclosing arguments are read.
class Expansor {
public:
    Expansor(std::string_view sql, Dialeto d) : sql_(sql), dialeto_(d) {}

    std::string Expandir() {
        std::string out;
        out.reserve(sql_.size() + 32);
        while (pos_ < sql_.size()) {
            const std::size_t prox = std::min(sql_.find_first_of("{'\"-/", pos_), sql_.size());
            out.append(sql_.substr(pos_, prox - pos_));
            pos_ = prox;
            if (pos_ == sql_.size()) break;
            if (sql_[pos_] == '{') {
                out += LerEscape();
                continue;
            }
            const std::size_t fim = std::max(FimTrechoInerte(sql_, pos_), pos_ + 1);
            out.append(sql_.substr(pos_, fim - pos_));
            pos_ = fim;
        }
        return out;
    }

private:
    bool NoFim() const { return pos_ >= sql_.size(); }

    void PularEspacos() {
        while (!NoFim() && EhEspacoASCII(sql_[pos_]))
            ++pos_;
    }

    std::string_view LerNome() {
        const std::size_t ini = pos_;
        if (!NoFim() && EhInicioIdentificador(sql_[pos_]))
            while (!NoFim() && EhCaractereIdentificador(sql_[pos_]))
                ++pos_;
        return sql_.substr(ini, pos_ - ini);
    }

    [[noreturn]] static void FalharSemFechamento(std::size_t posicao) {
        throw ESQLTexto(fmt::format("Chave '{{' aberta na posição {} não foi fechada", posicao + 1));
    }

    void ExigirDialetoSuportado(std::size_t posicao) const {
        if (dialeto_ != Dialeto::PostgreSQL && dialeto_ != Dialeto::SQLite)
            throw ESQLTexto(fmt::format("Escapes SQL não são suportados no dialeto {} (posição {})",
                                        NomeDialeto(dialeto_), posicao + 1));
    }

    // At '{'; leaves pos_ after the matching '}'.
    std::string LerEscape() {
        Chamada c{{}, {}, dialeto_, pos_++};
        ExigirDialetoSuportado(c.posicao);
        PularEspacos();
        std::string_view nome = LerNome();
        // ODBC's "fn" prefix, as in {fn CONVERT(x, SQL_INTEGER)}.
        if (MaiusculasAscii(nome) == "FN") {
            PularEspacos();
            nome = LerNome();
        }
        if (nome.empty()) {
            if (NoFim()) FalharSemFechamento(c.posicao);
            throw ESQLTexto(fmt::format("Escape SQL sem nome na posição {}", c.posicao + 1));
        }
        c.nome = MaiusculasAscii(nome);
        const DefEscape* def = ProcurarEscape(c.nome);
        if (!def)
            throw ESQLTexto(fmt::format("Escape SQL desconhecido {{{}}} na posição {}", nome, c.posicao + 1));
        PularEspacos();
        if (!NoFim() && sql_[pos_] == '(') {
            ++pos_;
            c.args = LerArgumentos(c);
            PularEspacos();
        }
        if (NoFim()) FalharSemFechamento(c.posicao);
        if (sql_[pos_] != '}') Falhar(c, fmt::format("esperado '}}', encontrado '{}'", sql_[pos_]));
        ++pos_;
        ConferirArgumentos(*def, c);
        return def->traduzir(c);
    }

    // After '('; leaves pos_ after the matching ')'. "()" gives no arguments.
    std::vector<std::string> LerArgumentos(const Chamada& c) {
        std::vector<std::string> args;
        while (true) {
            args.push_back(LerArgumento(c));
            if (NoFim()) FalharSemFechamento(c.posicao);
            if (sql_[pos_++] == ')') break;
        }
        if (args.size() == 1 && args[0].empty()) args.clear();
        return args;
    }

    // Reads up to the ',' or ')' that ends the argument at the top level, expanding nested escapes.
    std::string LerArgumento(const Chamada& c) {
        std::string out;
        std::size_t fixo = 0;
        int nivel = 0;
        while (!NoFim()) {
            const char ch = sql_[pos_];
            if (ch == '{') {
                out += LerEscape();
                continue;
            }
            const std::size_t fim = FimTrechoInerte(sql_, pos_);
            if (fim != pos_) {
                out.append(sql_.substr(pos_, fim - pos_));
                pos_ = fim;
                fixo = out.size();
                continue;
            }
            if (ch == '}') Falhar(c, "falta ')' antes de '}'");
            if (nivel == 0 && (ch == ',' || ch == ')')) break;
            if (ch == '(') ++nivel;
            if (ch == ')') --nivel;
            out += ch;
            ++pos_;
        }
        return Aparar(std::move(out), fixo);
    }

    std::string_view sql_;
    Dialeto dialeto_;
    std::size_t pos_ = 0;
};

} // namespace

std::string ExpandirEscapes(std::string_view sql, Dialeto d) {
    if (sql.find('{') == std::string_view::npos) return std::string(sql);
    return Expansor(sql, d).Expandir();
}

} // namespace fw
