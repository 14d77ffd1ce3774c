/*
 * Turns values into SQL literals, checks the names and operators written around them, and makes
 * outside text fit for error messages. ValorParaSQL settles the field type, taking it from the
 * value when unknown, and hands over to the Literal function for that type. Numbers and dates are
 * parsed and written again from the parsed value, while text is checked and quoted. A value that
 * does not fit ends in Invalido, which raises EValorSQLInvalido. Nothing here keeps state between
 * calls.
 */
#include "framework/db/LiteraisSQL.h"

#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <array>
#include <cmath>

namespace fw {

namespace {

// Being noreturn, it can close a branch of a function that returns a value, as in NumeroDoValor.
[[noreturn]] void Invalido(const std::string& mensagem) {
    throw EValorSQLInvalido(mensagem);
}

// Adds the quotes without doubling any inside, so it is only for text formatted here from parsed
// dates and times. Other text goes through QuotarTexto.
std::string Quotado(const std::string& s) {
    return "'" + s + "'";
}

bool EhTipoInteiro(TipoCampo t) {
    return t == TipoCampo::Smallint || t == TipoCampo::Integer || t == TipoCampo::Largeint;
}

// The field type a value stands for when the caller does not know it.
TipoCampo TipoDoValor(const Variant& v) {
    switch (v.Tipo()) {
    case TipoValor::Bool:
        return TipoCampo::Boolean;
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
    case TipoValor::Double:
        // FMTBcd is not among the integer types, so a fraction passes when the field's type is
        // unknown.
        return TipoCampo::FMTBcd;
    case TipoValor::Text:
        return TipoCampo::String;
    case TipoValor::Data:
        return TipoCampo::Date;
    case TipoValor::DataHora:
        return TipoCampo::DateTime;
    case TipoValor::Blob:
        return TipoCampo::Blob;
    case TipoValor::Null:
        break;
    }
    return TipoCampo::Desconhecido;
}

Decimal NumeroDoTexto(const std::string& s) {
    auto d = Decimal::TryParseAny(s);
    if (!d) Invalido("Valor numérico inválido: \"" + TrechoParaMensagem(s) + "\"");
    return *d;
}

Decimal NumeroDoDouble(double d) {
    // NaN and infinities have no numeric literal. A finite double that Decimal cannot hold is
    // reported below as EValorSQLInvalido too, so callers meet one error type.
    if (!std::isfinite(d)) Invalido("Valor numérico inválido: " + fmt::format("{}", d));
    try {
        return Decimal::FromDouble(d);
    } catch (const EDecimal&) {
        Invalido("Valor numérico fora do limite: " + fmt::format("{}", d));
    }
}

Decimal NumeroDoValor(const Variant& v) {
    switch (v.Tipo()) {
    case TipoValor::Bool:
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
        return v.AsDecimal();
    case TipoValor::Double:
        return NumeroDoDouble(*v.Get<double>());
    case TipoValor::Text:
        return NumeroDoTexto(*v.Get<std::string>());
    default:
        Invalido("Valor não numérico para campo numérico: \"" + TrechoParaMensagem(v.AsString()) + "\"");
    }
}

std::string LiteralNumerico(const Variant& v, TipoCampo tipo) {
    Decimal d = NumeroDoValor(v).Normalized();
    // The scale is judged on the normalised number, not on how it was written: 15.50 for an
    // integer field raises rather than being rounded.
    if (EhTipoInteiro(tipo) && d.Scale() > 0)
        Invalido("Valor com casas decimais para campo inteiro: \"" + d.ToString() + "\"");
    return d.ToString();
}

// Values of other kinds, such as a number meant for a text field, are quoted in their AsString
// form.
std::string LiteralTexto(const Variant& v) {
    if (v.Tipo() == TipoValor::Blob) Invalido("Valor binário não pode ser escrito como texto SQL");
    if (auto s = v.Get<std::string>()) return QuotarTexto(*s);
    return QuotarTexto(v.AsString());
}

// Date and date-time texts go through the date-time reader, which refuses anything after the time.
DataHora DataHoraDoTexto(const std::string& s) {
    auto d = DataHora::TryParse(s);
    if (!d) Invalido("Data inválida: \"" + TrechoParaMensagem(s) + "\"");
    return *d;
}

// Only the date is kept: a date-time, or a text such as "2024-05-10 13:45:00", gives '2024-05-10'.
// NULL is written without quotes, or it would be a four-letter text.
std::string LiteralData(const Variant& v) {
    Data d;
    if (auto data = v.Get<Data>())
        d = *data;
    else if (auto dataHora = v.Get<DataHora>())
        d = dataHora->GetData();
    else if (auto texto = v.Get<std::string>())
        d = DataHoraDoTexto(*texto).GetData();
    else
        Invalido("Valor não é uma data: \"" + TrechoParaMensagem(v.AsString()) + "\"");
    return d.IsNull() ? "NULL" : Quotado(d.ToISO());
}

std::string LiteralDataHora(const Variant& v) {
    DataHora d;
    if (auto dataHora = v.Get<DataHora>())
        d = *dataHora;
    else if (auto data = v.Get<Data>())
        d = DataHora(*data);
    else if (auto texto = v.Get<std::string>())
        d = DataHoraDoTexto(*texto);
    else
        Invalido("Valor não é uma data e hora: \"" + TrechoParaMensagem(v.AsString()) + "\"");
    return d.IsNull() ? "NULL" : Quotado(d.ToISO());
}

// A bare clock time is read through the date-time reader on the zero date.
DataHora HoraDoTexto(const std::string& s) {
    auto lida = DataHora::TryParse(s);
    if (!lida) lida = DataHora::TryParse("1899-12-30 " + s);
    if (!lida) Invalido("Hora inválida: \"" + TrechoParaMensagem(s) + "\"");
    return *lida;
}

// Only the clock parts are written, so the date that came with them, real or the zero date, does
// not matter. Unlike the date literals there is no NULL case, as midnight is a valid time.
std::string LiteralHora(const Variant& v) {
    DataHora d;
    if (auto dataHora = v.Get<DataHora>())
        d = *dataHora;
    else if (auto texto = v.Get<std::string>())
        d = HoraDoTexto(*texto);
    else
        Invalido("Valor não é uma hora: \"" + TrechoParaMensagem(v.AsString()) + "\"");
    auto s = fmt::format("{:02}:{:02}:{:02}", d.Hora(), d.Minuto(), d.Segundo());
    // Milliseconds appear only when there are some: 8:05:09 gives '08:05:09', and with 40 ms
    // '08:05:09.040'.
    if (d.Milissegundo() != 0) s += fmt::format(".{:03}", d.Milissegundo());
    return Quotado(s);
}

std::string LiteralBooleano(const Variant& v) {
    switch (v.Tipo()) {
    case TipoValor::Bool:
    case TipoValor::Text:
        return v.AsBool() ? "1" : "0";
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
    case TipoValor::Double:
        // Any number other than zero is true, so 0.5 gives 1; a NaN raises in NumeroDoValor.
        return NumeroDoValor(v).IsZero() ? "0" : "1";
    default:
        Invalido("Valor não é um booleano: \"" + TrechoParaMensagem(v.AsString()) + "\"");
    }
}

// The operator in its written form, or nothing when it is not one we write.
std::optional<std::string> OperadorValido(std::string_view op) {
    static constexpr std::array<std::string_view, 8> kOperadores{"=",  "<>", "<",    ">",
                                                                 "<=", ">=", "LIKE", "NOT LIKE"};
    // The whole operator must match, spacing included: "not like" gives "NOT LIKE", but two spaces
    // between the words are refused. What is returned equals an entry of the list.
    const std::string maiusculo = MaiusculasAscii(op);
    for (auto o : kOperadores)
        if (maiusculo == o) return maiusculo;
    return std::nullopt;
}

bool EhParteIdentificador(std::string_view s) {
    // Refusing an empty part is what rejects "A." and ".B" in EhIdentificadorSQL.
    if (s.empty() || !EhInicioIdentificador(s[0])) return false;
    for (char c : s)
        if (!EhCaractereIdentificador(c)) return false;
    return true;
}

} // namespace

// Both checks come before any output. Going byte by byte is enough because in UTF-8 a quote byte
// is never part of a longer character. The text copo d'água becomes 'copo d''água'.
std::string QuotarTexto(std::string_view texto) {
    if (texto.find('\0') != std::string_view::npos)
        Invalido("Texto com caractere nulo não pode ir para o SQL");
    if (!EhTextoValidoUTF8(texto)) Invalido("Texto com UTF-8 inválido não pode ir para o SQL");
    std::string out;
    out.reserve(texto.size() + 2);
    out += '\'';
    for (char c : texto) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::string TrechoParaMensagem(std::string_view s) {
    constexpr std::size_t kMax = 60;
    std::string out;
    std::size_t i = 0;
    // The limit is tested where a character starts, and that character is taken whole: one of 3
    // bytes starting at byte 59 makes the excerpt end at byte 62.
    while (i < s.size() && i < kMax) {
        utf8proc_int32_t cp = 0;
        auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                  static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
        // utf8proc_iterate answers a negative number for invalid bytes. Skipping a single byte
        // then keeps the loop moving and lets it pick up the next good character.
        if (n <= 0 || cp < 0x20 || cp == 0x7f) {
            out += '?';
            i += n > 0 ? static_cast<std::size_t>(n) : 1;
            continue;
        }
        out.append(s.substr(i, static_cast<std::size_t>(n)));
        i += static_cast<std::size_t>(n);
    }
    if (i < s.size()) out += "...";
    return out;
}

std::string ValorParaMensagem(const Variant& valor) {
    if (const auto* data = valor.Get<Data>()) return data->ToString();
    if (const auto* dataHora = valor.Get<DataHora>()) return dataHora->ToString();
    return TrechoParaMensagem(valor.AsString());
}

bool EhIdentificadorSQL(std::string_view nome) {
    auto ponto = nome.find('.');
    if (ponto == std::string_view::npos) return EhParteIdentificador(nome);
    // Only the first dot splits the name, so "A.B.C" is tested as "A" and "B.C", and the second
    // part fails on its dot.
    return EhParteIdentificador(nome.substr(0, ponto)) && EhParteIdentificador(nome.substr(ponto + 1));
}

std::string ValorParaSQL(const Variant& v, TipoCampo tipo) {
    // Must come before the type is chosen, as TipoDoValor has no type for a null.
    if (v.IsNull()) return "NULL";
    if (tipo == TipoCampo::Desconhecido) tipo = TipoDoValor(v);
    if (EhTipoNumerico(tipo)) return LiteralNumerico(v, tipo);
    switch (tipo) {
    case TipoCampo::String:
    case TipoCampo::Memo:
        return LiteralTexto(v);
    case TipoCampo::Date:
        return LiteralData(v);
    case TipoCampo::DateTime:
        return LiteralDataHora(v);
    case TipoCampo::Time:
        return LiteralHora(v);
    case TipoCampo::Boolean:
        return LiteralBooleano(v);
    default:
        Invalido("Valor binário precisa ser passado como parâmetro, não como texto SQL");
    }
}

// The field and operator enter the text as they are, so both are checked first. In SQL a
// comparison with NULL is never true, which is why "=" and "<>" become IS NULL and IS NOT NULL;
// another operator keeps its form, as in "CAMPO < NULL", and matches no row.
std::string ValorParaSQL(const std::string& campo, const std::string& op, const Variant& v, TipoCampo tipo) {
    if (!EhIdentificadorSQL(campo)) Invalido("Nome de campo inválido: \"" + TrechoParaMensagem(campo) + "\"");
    auto operador = OperadorValido(op);
    if (!operador) Invalido("Operador SQL inválido: \"" + TrechoParaMensagem(op) + "\"");
    if (v.IsNull() && *operador == "=") return campo + " IS NULL";
    if (v.IsNull() && *operador == "<>") return campo + " IS NOT NULL";
    return campo + " " + *operador + " " + ValorParaSQL(v, tipo);
}

std::string ValorParaFiltro(const Variant& v) {
    return ValorParaSQL(v, TipoCampo::Desconhecido);
}

std::string EscaparLike(std::string_view texto) {
    std::string escapado;
    for (const char c : texto) {
        // The backslash is escaped as well, or one in the text would change the meaning of the
        // character after it. The text 50% becomes 50\%.
        if (c == '%' || c == '_' || c == '\\') escapado += '\\';
        escapado += c;
    }
    return escapado;
}

} // namespace fw
