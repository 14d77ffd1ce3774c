#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"

namespace vorn {

fw::DeclaracaoTela DeclaracaoCentroCustoIdioma(std::string verificaSelecao) {
    return {
        .tabela = "CENTROCUSTOIDIOMA",
        .sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGOCENTROCUSTO,t_t.CODIGOIDIOMA,t_t.DESCRCENTROCUSTO from "
               "CENTROCUSTOIDIOMA t_t /*SELECAO*/ ORDER BY "
               "t_t.CODIGOEMPRESA,t_t.CODIGOCENTROCUSTO,t_t.CODIGOIDIOMA",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CODIGOCENTROCUSTO;CODIGOIDIOMA",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
                   {.nome = "CODIGOCENTROCUSTO", .required = true, .visible = false},
                   {.nome = "CODIGOIDIOMA", .required = true},
                   {.nome = "DESCRCENTROCUSTO",
                    .definicao =
                        fw::TnFieldDefinicao{
                            .caption = "Descrição",
                            .hint = "Informe a descrição do Centro de Custo no idioma selecionado",
                            .tipo = fw::TipoCampo::String,
                            .tamanho = 50,
                            .required = true}}},
        .verificaSelecao = std::move(verificaSelecao),
    };
}

} // namespace vorn
