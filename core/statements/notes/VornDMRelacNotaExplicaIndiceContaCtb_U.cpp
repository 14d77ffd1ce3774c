// The accounts related to a notes-index item (RELACNOTAEXPLINDICEPLESPEC): accounts of the company's chart.

#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclRelacNotaExplicaIndiceContaCtb{
    .tabela = "RELACNOTAEXPLINDICEPLESPEC",
    .caption = "Relacionamento Índice/Conta Contábil",
    .chave = "CODIGOEMPRESA;SEQUENCIA;SEQINDICE;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "SEQUENCIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = fw::TnFieldDefinicao{.caption = "Índice",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "SEQINDICE",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = fw::TnFieldDefinicao{.caption = "Item",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "CONTACTB", .required = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Relacionamento Índice/Conta Contábil",
               .ordem = 17,
               .acaoPai = "actTVornDMNotaExplicaIndice"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRelacNotaExplicaIndiceContaCtb",
                                 .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                            .caption = "Relacionamento Índice/Conta Contábil",
                                            .ordem = 16,
                                            .controlaDireito = false}}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMRelacNotaExplicaIndiceContaCtb{
    "TVornDMRelacNotaExplicaIndiceContaCtb", kDeclRelacNotaExplicaIndiceContaCtb};

// The relations of an account to the notes go with it.
static const fw::RegistrarUso usoRelacNotaExplicaIndiceConta{{.tipo = "CONTACTB",
                                                              .tabela = "RELACNOTAEXPLINDICEPLESPEC",
                                                              .colunas = "CODIGOEMPRESA;CONTACTB",
                                                              .acao = fw::AcaoUso::Excluir}};

} // namespace vorn
