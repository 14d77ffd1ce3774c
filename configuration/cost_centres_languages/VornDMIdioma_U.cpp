#include "configuration/cost_centres_languages/VornDMIdioma_U.h"

#include "configuration/cost_centres_languages/AcoesIdioma.h"
#include "framework/data/Dicionario.h"

namespace vorn {
namespace {

fw::CampoTela CampoCodigoIdioma(std::string caption) {
    return {.nome = "CODIGOIDIOMA",
            .dicionario = "CODIGOIDIOMA",
            .caption = std::move(caption),
            .required = true};
}

fw::CampoTela CampoDescricao() {
    return {.nome = "DESCRIDIOMA",
            .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                              .hint = "Informe uma descrição para o Idioma",
                                              .tipo = fw::TipoCampo::String,
                                              .tamanho = 50},
            .required = true};
}

const fw::DeclaracaoTela kDeclIdioma{
    .tabela = "IDIOMA",
    .sql = "Select t_t.CODIGOIDIOMA,t_t.DESCRIDIOMA from IDIOMA t_t /*SELECAO*/ ORDER BY t_t.CODIGOIDIOMA",
    .alias = "t_t",
    .chave = "CODIGOIDIOMA",
    .campos = {CampoCodigoIdioma("Código "), CampoDescricao()},
    .classeConsulta = "TVornDCIdioma",
};

const fw::DeclaracaoTela kDeclConsultaIdioma{
    .tabela = "IDIOMA",
    .sql = "Select t_t.CODIGOIDIOMA,t_t.DESCRIDIOMA from IDIOMA t_t /*SELECAO*/ ORDER BY t_t.CODIGOIDIOMA",
    .alias = "t_t",
    .chave = "CODIGOIDIOMA",
    .campos = {CampoCodigoIdioma("Código "), CampoDescricao()},
};

constexpr const char* kMenuCadastros = "10 Cadastros\\140 Idiomas";
constexpr const char* kMenuLomba = "01 Cadastros\\25 Idiomas";

std::vector<EntradaMenuIdioma> MenusCadastroDMIdioma() {
    return {{.modulos = {1}, .categoria = kMenuCadastros, .caption = "Idiomas", .ordem = 10},
            {.modulos = {2},
             .categoria = "01 Cadastros\\180 Idiomas",
             .caption = "Idiomas",
             .ordem = 30,
             .controlaDireito = false},
            {.modulos = {12},
             .categoria = kMenuLomba,
             .caption = "Idiomas",
             .ordem = 10,
             .controlaDireito = false}};
}

std::vector<EntradaMenuIdioma> MenusConsultaDMIdioma() {
    std::vector<EntradaMenuIdioma> menus{
        {.modulos = {1},
         .categoria = "Cadastros\\25 Idiomas\\000 Consulta",
         .caption = "Idiomas",
         .controlaDireito = false},
        {.modulos = {2}, .categoria = "01 Cadastros\\00 Consultas\\25 Idiomas", .caption = "Idiomas"}};
    for (const std::set<int>& modulos : {std::set<int>{12}, {9}, {4}, {5}, {0, 6}})
        menus.push_back({.modulos = modulos,
                         .categoria = kMenuLomba,
                         .caption = "Idiomas",
                         .ordem = 10,
                         .controlaDireito = false});
    return menus;
}

} // namespace

TVornDMIdioma::TVornDMIdioma(fw::Sessao& s) : TnDMClientDataSet(s, kDeclIdioma) {}
TVornDCIdioma::TVornDCIdioma(fw::Sessao& s) : TnDCClientDataSet(s, kDeclConsultaIdioma) {}

static const fw::RegistrarClasse<TVornDMIdioma> regDMIdioma{
    "TVornDMIdioma", "TnDMClientDataSet", AcoesIdioma("TVornDMIdioma", MenusCadastroDMIdioma())};
static const fw::RegistrarClasse<TVornDCIdioma> regDCIdioma{
    "TVornDCIdioma", "TnDCClientDataSet", AcoesIdioma("TVornDCIdioma", MenusConsultaDMIdioma())};

static const fw::RegistroLigacao ligacaoDCIdioma{"CODIGOIDIOMA",
                                                 {.classeConsulta = "VornDCIdioma",
                                                  .classeCadastro = "VornDMIdioma",
                                                  .camposChave = "CodigoIdioma",
                                                  .campoResultado = "DescrIdioma"}};

} // namespace vorn
