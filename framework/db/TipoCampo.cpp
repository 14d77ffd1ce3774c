/*
 * Turns field types into names and back by searching one table, so both directions agree.
 */
#include "framework/db/TipoCampo.h"

#include "framework/base/Texto.h"

#include <array>
#include <utility>

namespace fw {
namespace {

// A type added to the enum needs a row here and a larger size; without the row it would be named
// "Desconhecido" and read back as that type.
constexpr std::array<std::pair<TipoCampo, std::string_view>, 15> kTipos{{
    {TipoCampo::Desconhecido, "Desconhecido"},
    {TipoCampo::String, "String"},
    {TipoCampo::Memo, "Memo"},
    {TipoCampo::Smallint, "Smallint"},
    {TipoCampo::Integer, "Integer"},
    {TipoCampo::Largeint, "Largeint"},
    {TipoCampo::Float, "Float"},
    {TipoCampo::Currency, "Currency"},
    {TipoCampo::BCD, "BCD"},
    {TipoCampo::FMTBcd, "FMTBcd"},
    {TipoCampo::Date, "Date"},
    {TipoCampo::Time, "Time"},
    {TipoCampo::DateTime, "DateTime"},
    {TipoCampo::Boolean, "Boolean"},
    {TipoCampo::Blob, "Blob"},
}};

} // namespace

std::string_view NomeTipoCampo(TipoCampo tipo) {
    for (const auto& [t, nome] : kTipos)
        if (t == tipo) return nome;
    return "Desconhecido";
}

std::optional<TipoCampo> TipoCampoDoNome(std::string_view nome) {
    for (const auto& [tipo, texto] : kTipos)
        if (MesmoTexto(texto, nome)) return tipo;
    // Only a name outside the table gets here: "Desconhecido" has a row and gives its type.
    return std::nullopt;
}

} // namespace fw
