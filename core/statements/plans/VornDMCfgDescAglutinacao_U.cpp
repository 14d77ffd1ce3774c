// The grouping descriptions (CFGDESCAGLUTINACAO) that grouped-result lines of a statement plan name.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The screen numbers CODIGOAGRUPADOR itself and takes no code below 1. The description is required
// on screen although its column accepts null, so code reading the table directly must still cope
// with a row that has no text. The plan line screen looks these rows up by code and shows
// DESCRICAOAGRUPADOR; it names both classes without the leading T, so renaming a class or key
// field here means changing that lookup as well.
const fw::DeclaracaoTela kDeclDMCfgDescAglutinacao{
    .tabela = "CFGDESCAGLUTINACAO",
    .caption = "Configurar Descrição de Aglutinação",
    .chave = "CODIGOAGRUPADOR",
    .campos = {{.nome = "CODIGOAGRUPADOR",
                .definicao = fw::TnFieldDefinicao{.caption = "Código agrupador",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 9,
                                                  .required = true,
                                                  .minimo = fw::Variant(1),
                                                  .autoIncrementar = true}},
               {.nome = "DESCRICAOAGRUPADOR",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 100, .notNull = false},
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição agrupador",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 100,
                                                  .required = true}}},
    .indices = {{.nome = "Descrição", .campos = "DESCRICAOAGRUPADOR"}},
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
               .caption = "Cadastro de Descrição de Aglutinação",
               .ordem = 50}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCfgDescAglutinacao",
                         .menus = {{.categoria = "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações",
                                    .caption = "Cadastro de Descrição de Aglutinação",
                                    .ordem = 5,
                                    .controlaDireito = false}},
                         .campoResultado = "DescricaoAgrupador"},
};

} // namespace

// Keep this below the declaration: objects at namespace scope in one source file are initialized
// from top to bottom, so the registration finds the declaration already built. No class of its own
// is given, since the declaration alone describes the screen.
static const fw::RegistrarCadastro<> regDMCfgDescAglutinacao{"TVornDMCfgDescAglutinacao",
                                                             kDeclDMCfgDescAglutinacao};

} // namespace vorn
