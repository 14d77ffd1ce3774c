// The abbreviations the statements use, each with its description (ABREVIACAOCTB).

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Each size is written twice, once for the column and once for the field (20 and 200), and the two
// have to agree or the screen would accept a text the column cannot hold. DESCRICAO is required on
// the screen while its column allows null, so rows written by other means may lack a description
// and readers should allow for that. The abbreviation is the key, which makes it unique, and it
// also gives the order of the rows. The consultation is declared here too, under a class name of
// its own.
const fw::DeclaracaoTela kDeclDMAbreviacaoCtb{
    .tabela = "ABREVIACAOCTB",
    .caption = "Abreviações Contábeis",
    .chave = "ABREVIACAO",
    .campos = {{.nome = "ABREVIACAO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 20},
                .definicao = fw::TnFieldDefinicao{.caption = "Abreviação",
                                                  .hint = "Informe a abreviação utilizada nos demonstrativos",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 20,
                                                  .required = true}},
               {.nome = "DESCRICAO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 200, .notNull = false},
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .hint = "Informe a descrição da abreviação",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 200,
                                                  .required = true}}},
    .ordem = "ABREVIACAO",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis",
               .caption = "Abreviações",
               .ordem = 10}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCAbreviacaoCtb",
                                 .menus = {{.categoria = "Cadastros\\Demonstrações Contábeis\\000 Consulta",
                                            .caption = "Abreviações Contábeis",
                                            .ordem = 0,
                                            .controlaDireito = false,
                                            .criarMenu = false}},
                                 .campoResultado = "Descricao"},
};

} // namespace

// No class is named, so the register has no code of its own and takes its behaviour from the
// declaration.
static const fw::RegistrarCadastro<> regDMAbreviacaoCtb{"TVornDMAbreviacaoCtb", kDeclDMAbreviacaoCtb};

} // namespace vorn
