// The descriptions of a standard account in other languages (PLANOPADRAOIDIOMA), a detail tab of the
// standard chart, with its lookup. The update of companies copies them into the company charts.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

fw::CampoTela IdiomaDMPlanoPadraoIdioma() {
    auto definicao = fw::GetDefinicao("CODIGOIDIOMA");
    definicao.tipo = fw::TipoCampo::Integer;
    definicao.required = true;
    return fw::CampoDefinido("CODIGOIDIOMA", std::move(definicao));
}

constexpr const char* kCaptionDMPlanoPadraoIdioma = "Plano Padrão - Idiomas";

const fw::DeclaracaoTela kDeclDMPlanoPadraoIdioma{
    .tabela = "PLANOPADRAOIDIOMA",
    .caption = kCaptionDMPlanoPadraoIdioma,
    .chave = "CODIGOPADRAO;CONTACTB;CODIGOIDIOMA",
    .campos = {{.nome = "CODIGOPADRAO", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true, .visible = false},
               IdiomaDMPlanoPadraoIdioma(),
               fw::CampoDefinido(
                   "DESCRCONTA",
                   {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 50, .required = true})},
    .menus = {{.categoria = "Cadastros\\Idiomas",
               .caption = kCaptionDMPlanoPadraoIdioma,
               .criarMenu = false,
               .acaoPai = "actTVornDMPlanoPadrao"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPlanoPadraoIdioma",
                         .menus = {fw::EntradaConsulta({.categoria = "Cadastros\\Idiomas\\000 Consulta",
                                                        .caption = kCaptionDMPlanoPadraoIdioma})}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMPlanoPadraoIdioma{"TVornDMPlanoPadraoIdioma",
                                                            kDeclDMPlanoPadraoIdioma};

} // namespace vorn
