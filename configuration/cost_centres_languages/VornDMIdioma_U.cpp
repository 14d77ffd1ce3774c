// The language register and its lookup twin.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Shared by the maintenance menu of Lomba and the lookup menus built in the loop below, so
// changing it moves both.
constexpr const char* kMenuLombaDMIdioma = "01 Cadastros\\25 Idiomas";

// Returns seven entries: two written out, then one for each of the five module sets in the loop.
// It is called while kDeclIdioma is being initialised, so it should depend on nothing that is
// initialised later.
std::vector<fw::EntradaMenu> MenusConsultaDMIdioma() {
    using enum fw::ModuloSistema;
    std::vector<fw::EntradaMenu> menus{
        {.categoria = "Cadastros\\25 Idiomas\\000 Consulta", .caption = "Idiomas", .controlaDireito = false},
        {.modulos = {Tirun}, .categoria = "01 Cadastros\\00 Consultas\\25 Idiomas", .caption = "Idiomas"}};
    // Only the first element spells out std::set: it fixes the list's element type, and the bare
    // braces after it become sets of that type. Nurex and Drub share a single entry.
    for (const std::set<fw::ModuloSistema>& modulos :
         {std::set{Lomba}, {Fendo}, {Prael}, {Veska}, {Nurex, Drub}})
        menus.push_back({.modulos = modulos,
                         .categoria = kMenuLombaDMIdioma,
                         .caption = "Idiomas",
                         .ordem = 10,
                         .controlaDireito = false});
    return menus;
}

// Holds the whole behaviour of both screens, as no class adds code to them here. It must stay
// above the registration, which reads it during static initialisation.
const fw::DeclaracaoTela kDeclIdioma{
    .tabela = "IDIOMA",
    .chave = "CODIGOIDIOMA",
    .campos = {{.nome = "CODIGOIDIOMA", .caption = "Código", .required = true},
               fw::CampoDefinido("DESCRIDIOMA", {.caption = "Descrição",
                                                 .hint = "Informe uma descrição para o Idioma",
                                                 .tipo = fw::TipoCampo::String,
                                                 .tamanho = 50,
                                                 .required = true})},
    .menus = {{.categoria = "10 Cadastros\\140 Idiomas", .caption = "Idiomas", .ordem = 10},
              {.modulos = {fw::ModuloSistema::Tirun},
               .categoria = "01 Cadastros\\180 Idiomas",
               .caption = "Idiomas",
               .ordem = 30,
               .controlaDireito = false},
              {.modulos = {fw::ModuloSistema::Lomba},
               .categoria = kMenuLombaDMIdioma,
               .caption = "Idiomas",
               .ordem = 10,
               .controlaDireito = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCIdioma",
                                 .menus = MenusConsultaDMIdioma(),
                                 .tipos = {"CODIGOIDIOMA"},
                                 .campoResultado = "DescrIdioma",
                                 .camposChave = "CodigoIdioma"},
};

} // namespace

// No classes are passed as template arguments, so the template's defaults serve both the
// maintenance screen and its lookup.
static const fw::RegistrarCadastro<> regDMIdioma{"TVornDMIdioma", kDeclIdioma};

} // namespace vorn
