#pragma once
// What the company chart's lookups share: the modules whose lookups list the accounts of every office
// company, and the account's complete description.

#include <functional>
#include <set>
#include <string>

namespace fw {
class Sessao;
class TnDMClientDataSet;
class Variant;
} // namespace fw

namespace vorn {

// The installation picks accounts of every office company (ESCRITORIO): modules Mesto or Veska.
bool ModulosDoEscritorio(const std::set<int>& modulos);

// Adds the toolbar action "Descrição Completa da Conta" running `mostrar`.
void AdicionarAcaoDescricaoCompleta(fw::TnDMClientDataSet& tela, std::function<void()> mostrar);
// Shows the account's DESCRCOMPLCONTA of PLANOESPECDESCR (a line break when it has none) under `titulo`.
void MostrarDescricaoCompleta(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta,
                              const std::string& titulo);

} // namespace vorn
