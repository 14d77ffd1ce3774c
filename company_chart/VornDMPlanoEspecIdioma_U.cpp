// The descriptions of a company account in other languages (PLANOESPECIDIOMA), a detail tab of the company
// chart; the balance reports print them in the language asked for.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The language as the balance readers' table stores it, an integer.
fw::CampoTela IdiomaDMPlanoEspecIdioma() {
    auto definicao = fw::GetDefinicao("CODIGOIDIOMA");
    definicao.tipo = fw::TipoCampo::Integer;
    definicao.required = true;
    return fw::CampoDefinido("CODIGOIDIOMA", std::move(definicao));
}

constexpr const char* kCaptionDMPlanoEspecIdioma = "Plano Específico - Idiomas";

const fw::DeclaracaoTela kDeclDMPlanoEspecIdioma{
    .tabela = "PLANOESPECIDIOMA",
    .caption = kCaptionDMPlanoEspecIdioma,
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOIDIOMA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true, .visible = false},
               IdiomaDMPlanoEspecIdioma(),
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
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPlanoEspecIdioma",
                         .menus = {fw::EntradaConsulta({.categoria = "Cadastros\\Idiomas\\000 Consulta",
                                                        .caption = "Plano Especfífico - Idiomas"})}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMPlanoEspecIdioma{"TVornDMPlanoEspecIdioma",
                                                           kDeclDMPlanoEspecIdioma};

} // namespace vorn
