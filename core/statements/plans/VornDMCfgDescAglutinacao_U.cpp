// The grouping descriptions (CFGDESCAGLUTINACAO) that grouped-result lines of a statement plan name.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMCfgDescAglutinacao{
    .tabela = "CFGDESCAGLUTINACAO",
    .caption = "Descrição Aglutinação",
    .chave = "CODIGOAGRUPADOR",
    .campos = {{.nome = "CODIGOAGRUPADOR",
                .definicao = fw::TnFieldDefinicao{.caption = "Código Agrupador",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 9,
                                                  .required = true,
                                                  .minimo = fw::Variant(1),
                                                  .autoIncrementar = true}},
               {.nome = "DESCRICAOAGRUPADOR",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 100, .notNull = false},
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 100,
                                                  .required = true}}},
    .indices = {{.nome = "Descrição", .campos = "DESCRICAOAGRUPADOR"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCfgDescAglutinacao", .campoResultado = "DescricaoAgrupador"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMCfgDescAglutinacao{"TVornDMCfgDescAglutinacao",
                                                             kDeclDMCfgDescAglutinacao};

} // namespace vorn
