/*
 * Builds SQL conditions from typed values and interval texts, and inserts conditions into existing
 * SELECT statements. Interval texts go through ParseIntervalo, which splits and checks them into
 * (from, to) pairs; FilterInterval then writes the pairs as literals, FiltroIntervaloVinculado as
 * bound parameters, and CheckInInclusion tests a code against them without any SQL. The
 * single-value filters leave quoting to ValorParaSQL and share ComAnd for the leading " and ".
 * AdicionarFiltroNoSQL relies on AcharPontos, a small scanner that finds where a condition fits.
 * No state is kept between calls; the caller's list of bound values is the one thing changed
 * outside.
 */
#include "framework/db/Filtros.h"

#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace fw {

namespace {

constexpr std::size_t kItensPorLista = 500;

using Itens = std::vector<std::pair<std::string, std::string>>;

[[noreturn]] void IntervaloInvalido(std::string_view item) {
    throw EFiltroInvalido("Intervalo inválido: \"" + TrechoParaMensagem(item) +
                          "\". Use códigos separados por \";\" e faixas \"a..b\".");
}

void ExigirColuna(const std::string& coluna) {
    if (!EhIdentificadorSQL(coluna))
        throw EValorSQLInvalido("Nome de campo inválido: \"" + TrechoParaMensagem(coluna) + "\"");
}

// An empty condition stays empty even with `comAnd`, so a caller can append the result without
// leaving a dangling " and ".
std::string ComAnd(std::string condicao, bool comAnd) {
    if (condicao.empty() || !comAnd) return condicao;
    return " and " + condicao;
}

std::int64_t CodigoNumerico(std::string_view codigo, std::string_view item) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(codigo.data(), codigo.data() + codigo.size(), v);
    // The parse must consume the whole code: "12a" stops at the "a" and is rejected, as are an
    // empty code and a number beyond 64 bits. The error is built from the whole item, so for
    // "1..x" the user sees the range and not just "x".
    if (codigo.empty() || ec != std::errc() || p != codigo.data() + codigo.size()) IntervaloInvalido(item);
    return v;
}

std::pair<std::string, std::string> LerItem(const std::string& item, TipoFiltro tipo) {
    // Both ends start as the whole item, which is how a single code ends up with from == to.
    std::string de = item, ate = item;
    auto sep = item.find("..");
    if (sep != std::string::npos) {
        de = Trim(item.substr(0, sep));
        ate = Trim(item.substr(sep + 2));
        // An open range such as "5.." fails on its empty end, and "1..2..3" on the second ".."
        // left in the upper end.
        if (de.empty() || ate.empty() || ate.find("..") != std::string::npos) IntervaloInvalido(item);
    }
    if (tipo == TipoFiltro::Texto) return {de, ate};
    auto a = CodigoNumerico(de, item);
    auto b = CodigoNumerico(ate, item);
    if (a > b)
        throw EFiltroInvalido("Intervalo inválido: \"" + TrechoParaMensagem(item) +
                              "\". O início da faixa é maior que o fim.");
    // Writing the parsed numbers back drops leading zeros, so "007..7" yields equal ends and is
    // later treated as a single code. It also lets Literal emit numeric codes unquoted, since they
    // hold just digits and perhaps a minus sign.
    return {std::to_string(a), std::to_string(b)};
}

std::string Literal(const std::string& codigo, TipoFiltro tipo) {
    return tipo == TipoFiltro::Texto ? QuotarTexto(codigo) : codigo;
}

// "col = x" for one literal, "col in (a,b,...)" for more, at most kItensPorLista per list.
std::vector<std::string> ListasIn(const std::string& coluna, const std::vector<std::string>& literais) {
    std::vector<std::string> partes;
    // 1201 literals give lists of 500, 500 and 201; with 501 the last block holds one literal and
    // becomes "col = x". No literals give no parts.
    for (std::size_t i = 0; i < literais.size(); i += kItensPorLista) {
        auto fim = std::min(literais.size(), i + kItensPorLista);
        if (fim - i == 1) {
            partes.push_back(coluna + " = " + literais[i]);
            continue;
        }
        std::string lista = coluna + " in (";
        for (auto j = i; j < fim; ++j)
            lista += (j == i ? "" : ",") + literais[j];
        partes.push_back(lista + ")");
    }
    return partes;
}

std::string Juntar(const std::vector<std::string>& partes, std::string_view sep) {
    std::string out;
    for (const auto& p : partes) {
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

std::vector<std::string> PartesIntervalo(const std::string& coluna, const Itens& itens, TipoFiltro tipo) {
    // Codes and ranges are collected apart: "1;3..7;10" gives "col in (1,10)" and then "col
    // between 3 and 7". The typed order is lost, which is harmless because the parts are joined by
    // " or ".
    std::vector<std::string> codigos, faixas;
    for (const auto& [de, ate] : itens) {
        if (de == ate)
            codigos.push_back(Literal(de, tipo));
        else
            faixas.push_back(coluna + " between " + Literal(de, tipo) + " and " + Literal(ate, tipo));
    }
    auto partes = ListasIn(coluna, codigos);
    partes.insert(partes.end(), faixas.begin(), faixas.end());
    return partes;
}

std::string Envolver(const std::string& coluna, const std::vector<std::string>& partes, int modo) {
    // Needs at least one part: an empty body would turn the negated modes into "not ()", a syntax
    // error. FilterInterval returns before this when there are no items.
    auto corpo = Juntar(partes, " or ");
    switch (modo) {
    case ModoIntervaloNormal:
        // AND binds tighter than OR, so without the parentheses "x = 1 and col in (1,2) or col
        // between 5 and 9" would accept rows on the range alone.
        return partes.size() > 1 ? "(" + corpo + ")" : corpo;
    case ModoIntervaloSemParenteses:
        return corpo;
    case ModoIntervaloNegado:
        // For a null column the inner condition is unknown and so is its negation, so those rows
        // drop out here; the next mode adds them back explicitly.
        return "not (" + corpo + ")";
    case ModoIntervaloNegadoComNulos:
        return "(" + coluna + " is null or not (" + corpo + "))";
    default:
        throw std::invalid_argument("FilterInterval: modo " + std::to_string(modo) + " desconhecido");
    }
}

bool EstaVazio(const Variant& v) {
    if (v.IsNull()) return true;
    auto s = v.Get<std::string>();
    // A text of nothing but blanks counts as a missing side, the same as null.
    return s && Trim(*s).empty();
}

// --- scanning a SELECT at its top level -------------------------------------------------------------

bool EhLetraPalavra(char c) {
    return EhCaractereIdentificador(c) || c == '$';
}

bool EhBranco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool EhComentario(std::string_view sql, std::size_t i) {
    // At the last character the comparison covers one character and fails, so i + 1 needs no
    // check; i itself must not pass the end, or compare throws.
    return sql.compare(i, 2, "--") == 0 || sql.compare(i, 2, "/*") == 0;
}

// Index after the blanks and comments starting at i.
std::size_t PularBrancos(std::string_view sql, std::size_t i) {
    while (i < sql.size() && (EhBranco(sql[i]) || EhComentario(sql, i)))
        i = EhBranco(sql[i]) ? i + 1 : FimTrechoInerte(sql, i);
    return i;
}

struct PontosDoSelect {
    std::size_t aposWhere = std::string::npos; // just after a top-level WHERE
    std::size_t insercao = 0;                  // after the last token before GROUP BY / ORDER BY / the end
};

// Walks the statement token by token, moving `insercao` to the end of each token passed. Blanks
// and comments are skipped between tokens, so a condition inserted there lands before a trailing
// "-- note" instead of being swallowed by it.
PontosDoSelect AcharPontos(std::string_view sql) {
    PontosDoSelect r;
    int nivel = 0;
    std::size_t i = PularBrancos(sql, 0);
    while (i < sql.size()) {
        char c = sql[i];
        std::size_t fim = i + 1;
        if (c == '\'' || c == '"') {
            fim = FimTrechoInerte(sql, i);
        } else if (c == '(') {
            ++nivel;
        } else if (c == ')') {
            --nivel;
        } else if (EhLetraPalavra(c)) {
            while (fim < sql.size() && EhLetraPalavra(sql[fim]))
                ++fim;
            // Words count at depth zero alone: the WHERE of a subquery or the ORDER BY in "over
            // (order by x)" belongs to its parentheses.
            if (nivel == 0) {
                auto palavra = MaiusculasAscii(sql.substr(i, fim - i));
                if (palavra == "WHERE" && r.aposWhere == std::string::npos) r.aposWhere = fim;
                if (palavra == "GROUP" || palavra == "ORDER") {
                    // GROUP or ORDER matters when the next word is BY, with blanks or comments
                    // allowed between. Returning here leaves `insercao` at the end of the previous
                    // token, because it is updated further down: in "select a from t order by a"
                    // that is right after "t".
                    auto j = PularBrancos(sql, fim);
                    auto k = j;
                    while (k < sql.size() && EhLetraPalavra(sql[k]))
                        ++k;
                    if (MaiusculasAscii(sql.substr(j, k - j)) == "BY") return r;
                }
            }
        }
        r.insercao = fim;
        i = PularBrancos(sql, fim);
    }
    return r;
}

} // namespace

std::vector<std::pair<std::string, std::string>> ParseIntervalo(std::string_view texto, TipoFiltro tipo) {
    Itens itens;
    for (const auto& parte : StrToStrArray(texto, ";")) {
        auto item = Trim(parte);
        if (!item.empty()) itens.push_back(LerItem(item, tipo));
    }
    return itens;
}

std::string FilterInterval(const std::string& coluna, std::string_view texto, TipoFiltro tipo, bool comAnd,
                           int modo) {
    // Checked before the text is parsed, so a bad column name throws even when the text would give
    // no condition.
    ExigirColuna(coluna);
    auto itens = ParseIntervalo(texto, tipo);
    if (itens.empty()) return {};
    return ComAnd(Envolver(coluna, PartesIntervalo(coluna, itens, tipo), modo), comAnd);
}

std::string FiltroInclusion(const std::string& coluna, std::string_view texto, TipoFiltro tipo, bool comAnd) {
    return FilterInterval(coluna, texto, tipo, comAnd, ModoIntervaloNormal);
}

std::string FiltroEntre(const std::string& coluna, const Variant& de, const Variant& ate, TipoCampo tipo,
                        bool comAnd) {
    ExigirColuna(coluna);
    bool semDe = EstaVazio(de), semAte = EstaVazio(ate);
    if (semDe && semAte) return {};
    if (semAte) return ComAnd(ValorParaSQL(coluna, ">=", de, tipo), comAnd);
    if (semDe) return ComAnd(ValorParaSQL(coluna, "<=", ate, tipo), comAnd);
    return ComAnd(coluna + " between " + ValorParaSQL(de, tipo) + " and " + ValorParaSQL(ate, tipo), comAnd);
}

std::string FiltroIgual(const std::string& coluna, const Variant& valor, TipoCampo tipo, bool comAnd) {
    return ComAnd(ValorParaSQL(coluna, "=", valor, tipo), comAnd);
}

std::string FiltroDiferente(const std::string& coluna, const Variant& valor, TipoCampo tipo, bool comAnd) {
    return ComAnd(ValorParaSQL(coluna, "<>", valor, tipo), comAnd);
}

std::string FiltroMaiorIgual(const std::string& coluna, const Variant& valor, TipoCampo tipo, bool comAnd) {
    return ComAnd(ValorParaSQL(coluna, ">=", valor, tipo), comAnd);
}

std::string FiltroMenorIgual(const std::string& coluna, const Variant& valor, TipoCampo tipo, bool comAnd) {
    return ComAnd(ValorParaSQL(coluna, "<=", valor, tipo), comAnd);
}

std::string CriarFiltroIn(const std::string& coluna, const std::vector<Variant>& valores, TipoCampo tipo,
                          bool comAnd) {
    ExigirColuna(coluna);
    if (valores.empty()) return ComAnd("1=0", comAnd);
    std::vector<std::string> literais;
    literais.reserve(valores.size());
    for (const auto& v : valores)
        literais.push_back(ValorParaSQL(v, tipo));
    // The parentheses keep the " or " between lists from escaping a surrounding "and"; they are
    // written for a single list too.
    std::string lista = "(";
    lista += Juntar(ListasIn(coluna, literais), " or ");
    lista += ')';
    return ComAnd(lista, comAnd);
}

bool CheckInInclusion(std::string_view texto, std::int64_t codigo) {
    // Both ends are inclusive, so "3..7" accepts 3 and 7. stoll cannot fail on ends that
    // ParseIntervalo wrote from parsed numbers, but a malformed text still throws EFiltroInvalido.
    for (const auto& [de, ate] : ParseIntervalo(texto, TipoFiltro::Numerico))
        if (std::stoll(de) <= codigo && codigo <= std::stoll(ate)) return true;
    return false;
}

std::string AdicionarFiltroNoSQL(const std::string& sql, const std::string& filtro) {
    const auto condicao = Trim(filtro);
    if (condicao.empty()) return sql;
    const auto pontos = AcharPontos(sql);
    const auto resto = sql.substr(pontos.insercao);
    if (pontos.aposWhere == std::string::npos)
        return sql.substr(0, pontos.insercao) + " where " + condicao + resto;
    const auto antiga = Trim(sql.substr(pontos.aposWhere, pontos.insercao - pontos.aposWhere));
    const auto cabeca = sql.substr(0, pontos.aposWhere);
    if (antiga.empty()) return cabeca + " " + condicao + resto;
    // Both sides need parentheses because either may hold an OR: "select * from t where a=1 or b=2
    // order by c" with "d=3" becomes "select * from t where (a=1 or b=2) and (d=3) order by c".
    return cabeca + " (" + antiga + ") and (" + condicao + ")" + resto;
}

std::string TrocarFiltroNoSQL(const std::string& sql, const std::string& marcador,
                              const std::string& filtro) {
    // An empty marker would be found at the same position again and again, and the loop would not
    // end.
    if (marcador.empty()) return sql;
    std::string out;
    std::size_t de = 0;
    for (auto p = sql.find(marcador); p != std::string::npos; p = sql.find(marcador, de)) {
        out.append(sql, de, p - de);
        out += filtro;
        // The search resumes in the original text after the marker, so a filter that itself
        // contains the marker is not expanded again.
        de = p + marcador.size();
    }
    out.append(sql, de);
    return out;
}

std::string FiltroIntervaloVinculado(std::string_view coluna, std::string_view texto,
                                     std::vector<Variant>& valores, TipoFiltro tipo) {
    // The whole text is parsed before `valores` is touched, so a malformed text throws with the
    // list unchanged.
    const auto itens = ParseIntervalo(texto, tipo);
    if (itens.empty()) return {};
    const auto valor = [&](const std::string& codigo) {
        if (tipo == TipoFiltro::Texto) return Variant(codigo);
        std::int64_t v = 0;
        std::from_chars(codigo.data(), codigo.data() + codigo.size(), v);
        return Variant(v);
    };
    const auto vincular = [&](const std::string& codigo) {
        // The number is the list's size before the append, so name and position agree: with two
        // values already there, "3..7" binds :pFiltro2 and :pFiltro3.
        const auto nome = ":pFiltro" + std::to_string(valores.size());
        valores.push_back(valor(codigo));
        return nome;
    };
    std::string partes;
    for (const auto& [de, ate] : itens) {
        if (!partes.empty()) partes += " or ";
        partes.append(coluna);
        if (de == ate) {
            partes += " = " + vincular(de);
        } else {
            // Two statements fix the numbering: within one expression the operands of + may be
            // evaluated in either order, and the upper end could take the lower number.
            partes += " between " + vincular(de);
            partes += " and " + vincular(ate);
        }
    }
    return " and (" + partes + ")";
}

bool BitLigado(std::int64_t valor, int bit) {
    // Shifting a 64-bit value by a negative count or by 64 or more is undefined, so those bits are
    // answered here. The unsigned cast below lets bit 63, the sign, be read like the others.
    if (bit < 0 || bit > 63) return false;
    return ((static_cast<std::uint64_t>(valor) >> bit) & 1u) != 0;
}

} // namespace fw
