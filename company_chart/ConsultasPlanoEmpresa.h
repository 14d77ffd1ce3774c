#pragma once
// What the company chart's lookups share: the modules whose lookups list the accounts of every office
// company, and the account's complete description.

#include "framework/base/Variant.h"
#include "framework/dm/DeclaracaoTela.h"

#include <cstdint>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Sessao;
} // namespace fw

namespace vorn {

// The installation picks accounts of every office company (ESCRITORIO): modules Mesto or Veska.
bool ModulosDoEscritorio(const std::set<int>& modulos);

// Shows the account's DESCRCOMPLCONTA of PLANOESPECDESCR (a line break when it has none) under `titulo`.
void MostrarDescricaoCompleta(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta,
                              const std::string& titulo);

// One condition of a lookup's filter as the framework builds it (FiltroTela: column names and bound
// parameters, never a value in the text): its text, the values of its parameters and the field it names
// first (upper case, without the alias).
struct CondicaoConsulta {
    std::string texto;
    std::vector<fw::Variant> valores;
    std::string campo;
};

// Splits the filter at each AND outside parentheses; a value holding "and" is bound, so it stays whole.
// Raises ENError when the parameters of the text do not match the values.
std::vector<CondicaoConsulta> SepararCondicoes(std::string_view filtro,
                                               const std::vector<fw::Variant>& valores);
// The conditions joined again with AND, values in order, into `texto` and `valores`.
void JuntarCondicoes(const std::vector<CondicaoConsulta>& condicoes, std::string& texto,
                     std::vector<fw::Variant>& valores);
// Takes out the conditions naming `campo`; the value of the first of them with one value, if any.
std::optional<fw::Variant> RetirarCondicao(std::vector<CondicaoConsulta>& condicoes, std::string_view campo);

// The value read as a whole number; 0 when there is none or it is not one.
std::int64_t InteiroDaCondicao(const std::optional<fw::Variant>& valor);

// The fields the web account lookups share: the company account with its composed description
// (DESCRCONTAAUX), the classification and fixed-asset flag hidden.
std::vector<fw::CampoTela> CamposContaConsultaWeb();

} // namespace vorn
