// The group-of-companies charts and their accounts, as lookups: what the holding's registers and
// consolidation screens pick from.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

std::vector<fw::EntradaMenu> MenusDCPlanoGrupoEmpresa(const char* caption, int ordem,
                                                      std::set<fw::ModuloSistema> modulos) {
    return {fw::EntradaConsulta({.modulos = std::move(modulos),
                                 .categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                                 .caption = caption,
                                 .ordem = ordem})};
}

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

fw::DeclaracaoTela DeclaracaoDCPlanoGrupoEmpresaContas() {
    using enum fw::ModuloSistema;
    return {
        .tabela = "PLANOGRUPOEMPRESACONTAS",
        .caption = "Contas do Plano de Contas por Grupo de Empresas",
        .chave = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP",
        .campos = {{.nome = "CODIGOPLANOGRUPOEMP"},
                   fw::CampoDefinido("CODIGOCONTAGRUPOEMP",
                                     {.caption = "Código Conta", .tipo = fw::TipoCampo::Largeint}),
                   fw::CampoDefinido(
                       "CLASSIFCONTA",
                       {.caption = "Classificação", .tipo = fw::TipoCampo::String, .tamanho = 30}),
                   fw::CampoDefinido("DESCRCONTA",
                                     {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 50}),
                   fw::CampoDefinido(
                       "TIPOCONTA",
                       {.caption = "S/A", .tipo = fw::TipoCampo::Smallint, .listaValores = "S=1;A=2"})},
        .tabelaPropria = false,
        .menus = MenusDCPlanoGrupoEmpresa("Contas do Plano", 0, {Vorn, Prael, Lomba}),
    };
}

} // namespace

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCPlanoGrupoEmpresaCfg{
    "TVornDCPlanoGrupoEmpresaCfg", DeclaracaoDCPlanoGrupoEmpresaCfg()};
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCPlanoGrupoEmpresaContas{
    "TVornDCPlanoGrupoEmpresaContas", DeclaracaoDCPlanoGrupoEmpresaContas()};

} // namespace vorn
