#pragma once
// What the company chart's lookups share: the modules whose lookups list the accounts of every office
// company, and the account's complete description.

#include "framework/dm/Registro.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnDMClientDataSet;
class Variant;
} // namespace fw

namespace vorn {

// still used by VornDCPlanoEspec_U.cpp: ItemMenu, SelecaoAcao and AcoesPorModulo (fw::EntradaMenu replaces
// them).
// One menu action of a class, added when the installation runs one of `modulos` (ModuloSistema ordinals).
struct ItemMenu {
    std::set<int> modulos;
    std::string categoria;
    std::string caption;
    int ordem = 0;
    bool controlaDireito = false;
    bool criarMenu = false;
    bool separador = false;
    // The parent action's name, for an action hung under another one.
    std::string acaoPai;
};

// The selection key of the actions: the company; the company unless the installation runs an office module
// (ModulosDoEscritorio); none.
enum class SelecaoAcao { Empresa, EmpresaForaDoEscritorio, Nenhuma };

// The actions, named "act" + classe, one per item whose modules the installation runs.
fw::GeradorAcoes AcoesPorModulo(std::string classe, std::vector<ItemMenu> itens,
                                SelecaoAcao selecao = SelecaoAcao::Empresa);

// The installation picks accounts of every office company (ESCRITORIO): modules Mesto or Veska.
bool ModulosDoEscritorio(const std::set<int>& modulos);

// Adds the toolbar action "Descrição Completa da Conta" running `mostrar`.
void AdicionarAcaoDescricaoCompleta(fw::TnDMClientDataSet& tela, std::function<void()> mostrar);
// Shows the account's DESCRCOMPLCONTA of PLANOESPECDESCR (a line break when it has none) under `titulo`.
void MostrarDescricaoCompleta(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta,
                              const std::string& titulo);

} // namespace vorn

// still used by VornDCPlanoEspec_U.cpp, which is in namespace fw.
namespace fw {
using vorn::AcoesPorModulo;
using vorn::AdicionarAcaoDescricaoCompleta;
using vorn::ItemMenu;
using vorn::ModulosDoEscritorio;
using vorn::MostrarDescricaoCompleta;
using vorn::SelecaoAcao;
} // namespace fw
