// Lookup of the selected company's programmed-entry tables; the register is TVornDMTabelaLctoProgEspec.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The column is CODIGOLCTOPROG but its dictionary entry is CODIGOLCTOPROGESPEC, and the link at
// the end is registered under the dictionary's name, not the column's. The code is unique only
// within a company, so the key needs both fields, and the selection check keeps the list to one
// company.
const fw::DeclaracaoTela kDeclDCTabelaLctoProgEspec{
    .tabela = "TABLCTOCTBPROGESPEC",
    .chave = "CODIGOEMPRESA;CODIGOLCTOPROG",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOLCTOPROG", .dicionario = "CODIGOLCTOPROGESPEC", .required = true},
               {.nome = "DESCRICAO",
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 300,
                                                  .required = true}}},
    .verificaSelecao = "CODIGOEMPRESA",
    .ordem = "CODIGOEMPRESA;CODIGOLCTOPROG",
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta({.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Drub},
                                   .categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                                   .caption = "Lançamentos Programados"})},
};

} // namespace

// The link below names this lookup without the leading T, so the two names change together. It
// finds a table by the same company and code pair as the declared key and gives Descricao as its
// result.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCTabelaLctoProgEspec{
    "TVornDCTabelaLctoProgEspec", kDeclDCTabelaLctoProgEspec};

// The register is not built yet: the lookup links the type itself.
static const fw::RegistroLigacao ligacaoDCTabelaLctoProgEspec{"CODIGOLCTOPROGESPEC",
                                                              {.classeConsulta = "VornDCTabelaLctoProgEspec",
                                                               .classeCadastro = "VornDMTabelaLctoProgEspec",
                                                               .camposChave = "CodigoEmpresa;CodigoLctoProg",
                                                               .campoResultado = "Descricao"}};

} // namespace vorn
