#pragma once
// Field types as the dataset layer reports them; they decide how a value becomes a SQL literal.

#include <optional>
#include <string_view>

namespace fw {

enum class TipoCampo {
    Desconhecido,
    String,
    Memo,
    Smallint,
    Integer,
    Largeint,
    Float,
    Currency,
    BCD,
    FMTBcd,
    Date,
    Time,
    DateTime,
    Boolean,
    Blob
};

// Smallint, Integer, Largeint, Float, Currency, BCD and FMTBcd.
constexpr bool EhTipoNumerico(TipoCampo t) {
    switch (t) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
    case TipoCampo::Float:
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        return true;
    default:
        return false;
    }
}

// Currency, BCD and FMTBcd: exact decimals.
constexpr bool EhTipoDecimal(TipoCampo t) {
    return t == TipoCampo::Currency || t == TipoCampo::BCD || t == TipoCampo::FMTBcd;
}

// String and Memo.
constexpr bool EhTipoTexto(TipoCampo t) {
    return t == TipoCampo::String || t == TipoCampo::Memo;
}

// Date, Time and DateTime.
constexpr bool EhTipoData(TipoCampo t) {
    return t == TipoCampo::Date || t == TipoCampo::Time || t == TipoCampo::DateTime;
}

// The type's name as files and the web client write it ("Integer", "FMTBcd" ...).
std::string_view NomeTipoCampo(TipoCampo tipo);
// The type of a name, ASCII case ignored; nullopt for an unknown one.
std::optional<TipoCampo> TipoCampoDoNome(std::string_view nome);

} // namespace fw
