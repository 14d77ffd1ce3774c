/*
 * Converts a value of one kind into the kind a field type holds, and checks values around that
 * step. ConverterParaCampo picks the conversion by type; blank text becomes null for numbers,
 * dates and booleans, and most refusals are an EnField carrying the field's name.
 * ConferirValorInformado is meant for the value as given, because the conversion rounds extra
 * places away, and ConferirValorGravavel for the converted one. The ProntoParaCampo and
 * DecimalProntoParaColuna tests tell whether a value already has a suitable form. No state is kept
 * between calls.
 */
#include "framework/data/ConversaoCampo.h"

#include "framework/base/DataInvalida.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace fw {

namespace {

// A date is quoted as users type it, not in its ISO form.
std::string TextoRecusado(const Variant& v) {
    const auto* data = v.Get<Data>();
    const auto* dataHora = v.Get<DataHora>();
    return data ? data->ToString() : dataHora ? dataHora->ToString() : CortarUTF8(v.AsString(), 60);
}

// The field travels with the refusal, so that its caption, never its column, names it to the user.
[[noreturn]] void Recusar(const Variant& v, std::string_view oQue, const std::string& campo) {
    throw EnField(campo, fmt::format("\"{}\" não é {} válido", TextoRecusado(v), oQue));
}

// "Data inválida: 32/13/2026".
[[noreturn]] void RecusarData(const Variant& v, const std::string& campo) {
    throw EnField(campo, MensagemDataInvalida(TextoRecusado(v)));
}

// The number a value holds; nullopt for a blank text.
std::optional<Decimal> LerNumeroCampo(const Variant& v, const std::string& campo) {
    switch (v.Tipo()) {
    case TipoValor::Bool:
        return Decimal(*v.Get<bool>() ? 1 : 0);
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
        return v.AsDecimal();
    case TipoValor::Double:
        // Infinity and NaN have no decimal form, so they are refused before FromDouble sees them.
        if (!std::isfinite(*v.Get<double>())) Recusar(v, "um número", campo);
        return Decimal::FromDouble(*v.Get<double>());
    case TipoValor::Text: {
        std::string t = Trim(*v.Get<std::string>());
        // The callers turn this nullopt into a null value, so a cleared input empties the field
        // instead of failing.
        if (t.empty()) return std::nullopt;
        if (auto d = Decimal::TryParseAny(t)) return d;
        break;
    }
    // Dates and blobs end here and are refused, as is text that does not parse.
    default:
        break;
    }
    Recusar(v, "um número", campo);
}

Variant ParaInteiro(const Variant& v, TipoCampo tipo, const std::string& campo) {
    // An Int already fits Integer and Largeint, so it passes unchanged; for a Smallint it still
    // needs the range check below.
    if (v.Tipo() == TipoValor::Int && tipo != TipoCampo::Smallint) return v;
    if (v.Tipo() == TipoValor::Int64 && tipo == TipoCampo::Largeint) return v;
    auto d = LerNumeroCampo(v, campo);
    if (!d) return {};
    // Fractions are rounded, not refused: 2.7 becomes 3. Rescale(0) then makes the mantissa the
    // integer itself.
    Decimal inteiro = RoundValor(*d, 0);
    Int128 m = inteiro.Rescale(0).Mantissa();
    // The comparison is done in 128 bits so that a value beyond 64 bits can be detected before the
    // cast. For a Smallint, 40000 exceeds 32767 and is refused.
    Int128 minimo = INT64_MIN, maximo = INT64_MAX;
    if (tipo == TipoCampo::Smallint) {
        minimo = INT16_MIN;
        maximo = INT16_MAX;
    } else if (tipo == TipoCampo::Integer) {
        minimo = INT32_MIN;
        maximo = INT32_MAX;
    }
    if (m < minimo || m > maximo)
        // The refusal names the field; its text says what the field takes, never the field's own name.
        throw EnField(campo, fmt::format("{} está fora da faixa permitida (de {} a {})", inteiro.ToString(),
                                         static_cast<long long>(minimo), static_cast<long long>(maximo)));
    if (tipo == TipoCampo::Largeint) return static_cast<long long>(m);
    return static_cast<int>(m);
}

Variant ParaDecimal(const Variant& v, int escala, const std::string& campo) {
    auto d = LerNumeroCampo(v, campo);
    if (!d) return {};
    // Rounding limits the places and Rescale fixes their number, so 12.5 at scale 2 is held as
    // 12.50. That is the form the ProntoParaCampo with a scale looks for.
    if (escala >= 0 && escala <= Decimal::kMaxScale) return RoundValor(*d, escala).Rescale(escala);
    return *d;
}

Variant ParaReal(const Variant& v, const std::string& campo) {
    // A double is kept as it is, without a detour through Decimal.
    if (auto d = v.Get<double>()) return *d;
    auto n = LerNumeroCampo(v, campo);
    if (!n) return {};
    return n->ToDouble();
}

Variant ParaData(const Variant& v, const std::string& campo) {
    Data d;
    if (auto t = v.Get<std::string>()) {
        std::string s = Trim(*t);
        if (s.empty()) return {};
        auto lida = Data::TryParse(s);
        if (!lida) RecusarData(v, campo);
        d = *lida;
    } else if (v.Tipo() == TipoValor::Blob || v.Tipo() == TipoValor::Bool) {
        RecusarData(v, campo);
    } else {
        d = v.AsData();
    }
    // A null date becomes a null value, so that emptiness has one form in the field.
    if (d.IsNull()) return {};
    return d;
}

// Follows the same steps as ParaData, with the date and time parser.
Variant ParaDataHora(const Variant& v, const std::string& campo) {
    DataHora d;
    if (auto t = v.Get<std::string>()) {
        std::string s = Trim(*t);
        if (s.empty()) return {};
        auto lida = DataHora::TryParse(s);
        if (!lida) RecusarData(v, campo);
        d = *lida;
    } else if (v.Tipo() == TipoValor::Blob || v.Tipo() == TipoValor::Bool) {
        RecusarData(v, campo);
    } else {
        d = v.AsDataHora();
    }
    if (d.IsNull()) return {};
    return d;
}

// A time is held as text. A DataHora loses its date and gives, for instance, "09:05:07"; other
// values keep their own text unchecked.
Variant ParaHora(const Variant& v) {
    if (auto d = v.Get<DataHora>())
        return fmt::format("{:02}:{:02}:{:02}", d->Hora(), d->Minuto(), d->Segundo());
    return v.AsString();
}

Variant ParaBooleano(const Variant& v) {
    // Blank text means null, not false.
    if (auto t = v.Get<std::string>(); t && Trim(*t).empty()) return {};
    return v.AsBool();
}

Variant ParaBlob(const Variant& v) {
    if (v.Tipo() == TipoValor::Blob) return v;
    // The characters become the bytes as they are; base64 is not decoded here, so a caller with
    // encoded text must decode it first.
    std::string s = v.AsString();
    return Bytes(s.begin(), s.end());
}

} // namespace

Variant ConverterParaCampo(const Variant& v, TipoCampo tipo, int escala, const std::string& campo) {
    // Null passes for each type; whether a field may be null is not decided here.
    if (v.IsNull()) return v;
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        return ParaInteiro(v, tipo, campo);
    case TipoCampo::Float:
        return ParaReal(v, campo);
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        return ParaDecimal(v, escala, campo);
    case TipoCampo::Date:
        return ParaData(v, campo);
    case TipoCampo::DateTime:
        return ParaDataHora(v, campo);
    case TipoCampo::Time:
        return ParaHora(v);
    case TipoCampo::Boolean:
        return ParaBooleano(v);
    case TipoCampo::Blob:
        return ParaBlob(v);
    case TipoCampo::String:
    case TipoCampo::Memo:
        if (v.Tipo() == TipoValor::Text) return v;
        return v.AsString();
    case TipoCampo::Desconhecido:
        break;
    }
    return v;
}

// True means the value can be stored without ConverterParaCampo changing it. False does not mean
// it is invalid, just that it has to be converted.
bool ProntoParaCampo(const Variant& v, TipoCampo tipo) {
    switch (v.Tipo()) {
    case TipoValor::Text:
        return tipo == TipoCampo::String || tipo == TipoCampo::Memo;
    case TipoValor::Int: {
        if (tipo == TipoCampo::Integer || tipo == TipoCampo::Largeint) return true;
        const int i = *v.Get<int>();
        return tipo == TipoCampo::Smallint && i >= INT16_MIN && i <= INT16_MAX;
    }
    case TipoValor::Int64:
        return tipo == TipoCampo::Largeint;
    case TipoValor::Data:
        // A null date is not ready because ParaData would turn it into a null value.
        return tipo == TipoCampo::Date && !v.Get<Data>()->IsNull();
    default:
        return false;
    }
}

// Fewer places than the column has are enough: 12.5 suits a scale of 2, 12.345 does not. A
// negative scale sets no limit.
bool DecimalProntoParaColuna(const Decimal& d, TipoCampo tipo, int escala) {
    return (tipo == TipoCampo::Currency || tipo == TipoCampo::BCD || tipo == TipoCampo::FMTBcd) &&
           (escala < 0 || d.Scale() <= escala);
}

bool DecimalProntoParaColuna(const Variant& v, TipoCampo tipo, int escala) {
    const auto* d = v.Get<Decimal>();
    return d && DecimalProntoParaColuna(*d, tipo, escala);
}

namespace {

bool EhDecimalCampo(TipoCampo tipo) {
    return tipo == TipoCampo::Currency || tipo == TipoCampo::BCD || tipo == TipoCampo::FMTBcd;
}

bool EhInteiroCampo(TipoCampo tipo) {
    return tipo == TipoCampo::Smallint || tipo == TipoCampo::Integer || tipo == TipoCampo::Largeint;
}

// Digits of the integer part (0 for a value below one).
int DigitosInteiros(const Decimal& d) {
    // Dividing by ten once per decimal place drops the fraction: 1234.50 has mantissa 123450 and
    // scale 2, which leaves 1234 and so 4 digits. For 0.75 nothing is left and the count is 0.
    Int128 m = d.Abs().Mantissa();
    for (int i = 0; i < d.Scale(); ++i)
        m /= 10;
    int digitos = 0;
    for (; m > 0; m /= 10)
        ++digitos;
    return digitos;
}

// The number a given value holds, as given (a double by its shortest text); nullopt for anything else.
std::optional<Decimal> NumeroInformado(const Variant& v) {
    // Unlike LerNumeroCampo it does not refuse anything: what is not a number gives nullopt, and
    // the check of places then lets it through for the conversion to judge.
    switch (v.Tipo()) {
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
        return v.AsDecimal();
    case TipoValor::Double:
        if (!std::isfinite(*v.Get<double>())) return std::nullopt;
        return Decimal::FromDouble(*v.Get<double>());
    case TipoValor::Text:
        return Decimal::TryParseAny(Trim(*v.Get<std::string>()));
    default:
        return std::nullopt;
    }
}

// The same texts the browser gives for a number with more places than its field holds.
void ConferirCasasInformadas(const Variant& v, int escala, const std::string& campo,
                             const std::string& rotulo) {
    const auto numero = NumeroInformado(v);
    // Extra places matter only when they carry a value: at scale 2, 12.500 passes because rounding
    // does not change it, while 12.345 is refused.
    if (!numero || numero->Scale() <= escala || RoundValor(*numero, escala) == *numero) return;
    throw EnField(campo, escala > 0
                             ? fmt::format("{}: Informe no máximo {} casa(s) decimal(is)", rotulo, escala)
                             : fmt::format("{}: Informe um número inteiro, sem casas decimais", rotulo));
}

void ConferirTipoInformado(const Variant& v, TipoCampo tipo, const std::string& campo,
                           const std::string& rotulo) {
    const bool booleano = v.Tipo() == TipoValor::Bool;
    const bool numero = v.IsNumero() && !booleano;
    std::string_view esperado;
    // Integer fields accept a boolean because the conversion makes it 1 or 0.
    if (booleano && tipo != TipoCampo::Boolean && !EhInteiroCampo(tipo))
        esperado = EhDecimalCampo(tipo) || tipo == TipoCampo::Float ? "um número"
                   : EhTipoTexto(tipo)                              ? "um texto"
                                                                    : "uma data";
    else if (numero && (tipo == TipoCampo::Date || tipo == TipoCampo::DateTime || tipo == TipoCampo::Time))
        esperado = "uma data";
    if (esperado.empty()) return;
    throw EnField(campo,
                  fmt::format("{}: o valor informado ({}) não é {}", rotulo,
                              booleano ? (*v.Get<bool>() ? "true" : "false") : v.AsString(), esperado));
}

// SQLite would store these bytes raw; PostgreSQL refuses the statement, and with it a whole import.
void ConferirTextoInformado(const Variant& v, const std::string& campo, const std::string& rotulo) {
    const auto* texto = v.Get<std::string>();
    if (!texto) return;
    // NUL is a valid UTF-8 character, so the encoding check further down would not catch it.
    if (texto->find('\0') != std::string::npos)
        throw EnField(campo,
                      fmt::format("{}: o texto contém o caractere nulo (NUL), que não é aceito", rotulo));
    if (!EhTextoValidoUTF8(*texto))
        throw EnField(
            campo, fmt::format("{}: o texto contém bytes que não formam caracteres UTF-8 válidos", rotulo));
}

} // namespace

// Runs the type check first, then the one for text or for decimal places. It has to see the value
// before ConverterParaCampo, which would round 12.345 to two places without telling the user.
void ConferirValorInformado(const Variant& v, TipoCampo tipo, int escala, const std::string& campo,
                            const std::string& rotulo) {
    if (v.IsNull()) return;
    ConferirTipoInformado(v, tipo, campo, rotulo);
    if (EhTipoTexto(tipo)) return ConferirTextoInformado(v, campo, rotulo);
    if (EhDecimalCampo(tipo) && escala >= 0 && escala <= Decimal::kMaxScale)
        ConferirCasasInformadas(v, escala, campo, rotulo);
    else if (EhInteiroCampo(tipo))
        ConferirCasasInformadas(v, 0, campo, rotulo);
}

void ConferirValorGravavel(const Variant& v, TipoCampo tipo, int precisao, int escala,
                           const std::string& campo, const std::string& rotulo) {
    // Without a positive precision and a scale below it, there is no digit limit to apply. Values
    // that are not decimals are left alone, so the conversion should come first.
    if (!EhDecimalCampo(tipo) || precisao <= 0 || escala < 0 || escala >= precisao ||
        v.Tipo() != TipoValor::Decimal)
        return;
    // Digits before the decimal point the column holds; the value is already at the field's scale.
    const int inteiros = precisao - escala;
    if (DigitosInteiros(*v.Get<Decimal>()) <= inteiros) return;
    throw EnField(campo,
                  fmt::format("{}: {} está fora da faixa do campo (no máximo {} dígito(s) antes da vírgula)",
                              rotulo, v.Get<Decimal>()->ToStringBR(-1, false), inteiros));
}

bool ProntoParaCampo(const Variant& v, TipoCampo tipo, int escala) {
    if (ProntoParaCampo(v, tipo)) return true;
    const auto* d = v.Get<Decimal>();
    // The scale must be equal, not merely small enough: 12.5 in a field of scale 2 still has to be
    // converted to 12.50.
    return d && EhDecimalCampo(tipo) && escala >= 0 && escala <= Decimal::kMaxScale && d->Scale() == escala;
}

} // namespace fw
