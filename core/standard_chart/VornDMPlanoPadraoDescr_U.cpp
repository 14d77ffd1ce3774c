// The complete description of a standard account (PLANOPADRAODESCR), a detail of the standard chart.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMPlanoPadraoDescr{
    .tabela = "PLANOPADRAODESCR",
    .chave = "CODIGOPADRAO;CONTACTB",
    .campos = {{.nome = "CODIGOPADRAO", .required = true, .visible = false},
               {.nome = "CONTACTB",
                .definicao = fw::TnFieldDefinicao{.caption = "Conta Contábil",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .required = true,
                                                  .visible = false}},
               // The table takes a row without a description; the screen asks for one.
               {.nome = "DESCRCOMPLCONTA",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Memo, .notNull = false},
                .definicao =
                    fw::TnFieldDefinicao{
                        .caption = "Descrição Completa",
                        .hint =
                            "Utilize este campo para informar a descrição completa da conta e/ou demostrar "
                            "um exemplo. Limitado a 4000 caracteres.",
                        .tipo = fw::TipoCampo::Memo,
                        .tamanho = 4000,
                        .required = true,
                        .captionGrupo = "Conta Contábil"}}},
    // Details of one standard account go with it.
    .chavesEstrangeiras = {{.nome = "FK_PLANOPADRAODESCR_CONTA",
                            .colunas = {"CODIGOPADRAO", "CONTACTB"},
                            .tabelaRef = "PLANOPADRAO",
                            .cascata = true}},
    .menus = {{.caption = "Descrições", .criarMenu = false, .acaoPai = "actTVornDMPlanoPadrao"}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMPlanoPadraoDescr{"TVornDMPlanoPadraoDescr",
                                                           kDeclDMPlanoPadraoDescr};

} // namespace vorn
