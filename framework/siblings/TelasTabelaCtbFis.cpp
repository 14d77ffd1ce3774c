// Stand-in register of the fiscal module's accounting tables (the header; its lines are kept there). Reached
// by class name; the loan contracts look their table up here.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclTabelaCtbFis{
    .tabela = "TABELACTBFIS",
    .chave = "CODIGOEMPRESA;CODIGOTABCTBFIS",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOTABCTBFIS",
                .definicao = TnFieldDefinicao{.caption = "Tabela Contábil",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .autoIncrementar = true}},
               irmaos::Obrigatorio(irmaos::CampoTexto("DESCRTABCTBFIS", "Descrição", 100)),
               irmaos::Campo("FORMATABCTBFIS", "Forma de Totalização", TipoCampo::Smallint, 1)},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Contabilidade", "Tabelas Contábeis", 20)},
    .consulta = irmaos::Consulta("TPraelDCTabelaCtbFis",
                                 irmaos::MenuCadastro("Contabilidade", "Tabelas Contábeis", 20),
                                 {"CODIGOTABCTBFIS"}, "CodigoEmpresa;CodigoTabCtbFis", "DescrTabCtbFis"),
};

} // namespace

static const RegistrarCadastro<> regTabelaCtbFis{"TPraelDMTabelaCtbFis", kDeclTabelaCtbFis};

} // namespace fw
