// The referential charts each company uses (CFGEMPRESACTBPLREFER), and their lookup: what the account links
// of the company chart offer.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMCfgEmpresaCtbPlRefer = "Planos Referenciais por Empresa";

std::vector<fw::EntradaMenu> MenusDMCfgEmpresaCtbPlRefer() {
    using enum fw::ModuloSistema;
    std::vector<fw::EntradaMenu> menus{{.categoria = "10 Cadastros\\50 Plano de Contas Outros",
                                        .caption = kCaptionDMCfgEmpresaCtbPlRefer,
                                        .ordem = 20,
                                        .separador = true}};
    for (const auto modulo : {Prael, Nurex})
        menus.push_back({.modulos = {modulo},
                         .categoria = "01 Cadastros\\03 Plano de Contas Outros",
                         .caption = kCaptionDMCfgEmpresaCtbPlRefer,
                         .ordem = 20,
                         .controlaDireito = false,
                         .criarMenu = false,
                         .criarHTTP = false,
                         .separador = true});
    return menus;
}

std::vector<fw::EntradaMenu> MenusDCCfgEmpresaCtbPlRefer() {
    using enum fw::ModuloSistema;
    std::vector<fw::EntradaMenu> menus;
    for (const auto modulo : {Vorn, Nurex})
        menus.push_back(
            fw::EntradaConsulta({.modulos = {modulo},
                                 .categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                                 .caption = kCaptionDMCfgEmpresaCtbPlRefer}));
    return menus;
}

const fw::DeclaracaoTela kDeclDMCfgEmpresaCtbPlRefer{
    .tabela = "CFGEMPRESACTBPLREFER",
    .caption = kCaptionDMCfgEmpresaCtbPlRefer,
    .chave = "CODIGOEMPRESA;CODIGOPLANOREFER",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true}, {.nome = "CODIGOPLANOREFER", .required = true}},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = MenusDMCfgEmpresaCtbPlRefer(),
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCfgEmpresaCtbPlRefer", .menus = MenusDCCfgEmpresaCtbPlRefer()},
};

} // namespace

static const fw::RegistrarCadastro<> regDMCfgEmpresaCtbPlRefer{"TVornDMCfgEmpresaCtbPlRefer",
                                                               kDeclDMCfgEmpresaCtbPlRefer};

} // namespace vorn
