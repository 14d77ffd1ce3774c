// The descriptions of a company account in other languages (PLANOESPECIDIOMA), a detail tab of the company
// chart; the balance reports print them in the language asked for.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoEspecIdioma = "Plano Específico - Idiomas";

const fw::DeclaracaoTela kDeclDMPlanoEspecIdioma{
    .tabela = "PLANOESPECIDIOMA",
    .caption = kCaptionDMPlanoEspecIdioma,
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOIDIOMA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true, .visible = false},
               {.nome = "CODIGOIDIOMA", .required = true},
               fw::CampoDefinido(
                   "DESCRCONTA",
                   {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 50, .required = true})},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
               .categoria = "Cadastros\\Idiomas",
               .caption = kCaptionDMPlanoEspecIdioma,
               .criarMenu = false,
               .acaoPai = "actTVornDMPlanoEspec"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlanoEspecIdioma"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMPlanoEspecIdioma{"TVornDMPlanoEspecIdioma",
                                                           kDeclDMPlanoEspecIdioma};

} // namespace vorn
