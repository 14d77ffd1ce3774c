// The group-of-companies charts, as a lookup: what the holding's registers and consolidation screens pick
// from. The accounts' lookup is the twin of their register.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Gives the lookup a single entry under a fixed consultation category, so a caller chooses just
// the caption, the order and the modules. The module set is taken by value and moved into the
// entry.
std::vector<fw::EntradaMenu> MenusDCPlanoGrupoEmpresa(const char* caption, int ordem,
                                                      std::set<fw::ModuloSistema> modulos) {
    return {fw::EntradaConsulta({.modulos = std::move(modulos),
                                 .categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                                 .caption = caption,
                                 .ordem = ordem})};
}

// Keyed by CODIGOPLANOGRUPOEMP, with text limits of 50 characters for the description and 30 for
// the mask. Setting tabelaPropria to false marks the table as not belonging to this lookup.
fw::DeclaracaoTela DeclaracaoDCPlanoGrupoEmpresaCfg() {
    using enum fw::ModuloSistema;
    return {
        .tabela = "PLANOGRUPOEMPRESACFG",
        .caption = "Plano de Contas por Grupo de Empresas - Holding",
        .chave = "CODIGOPLANOGRUPOEMP",
        .campos = {{.nome = "CODIGOPLANOGRUPOEMP"},
                   fw::CampoDefinido("DESCRPLANOGRUPOEMP",
                                     {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 50}),
                   fw::CampoDefinido(
                       "MASCCLASSIFPLANO",
                       {.caption = "Máscara Classificação", .tipo = fw::TipoCampo::String, .tamanho = 30})},
        .tabelaPropria = false,
        .menus =
            MenusDCPlanoGrupoEmpresa("Plano de Contas por Grupo de Empresas", 5, {Vorn, Prael, Fendo, Lomba}),
    };
}

} // namespace

// Built during static initialisation, from a function call that relies on no other static object
// here. The framework's dataset class is registered directly, since the lookup adds no behaviour
// of its own.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCPlanoGrupoEmpresaCfg{
    "TVornDCPlanoGrupoEmpresaCfg", DeclaracaoDCPlanoGrupoEmpresaCfg()};

} // namespace vorn
