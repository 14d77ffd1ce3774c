// Lookup of the selected company's journal-entry batches; the register is TVornDMLoteCtb.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;

// A batch is identified by company and number. The number runs from 1 to 999999999, the largest
// that nine digits hold. VALORLOTECTB has 18 digits with 2 decimals, which leaves 16 before the
// decimal point. SITUACAOLOTECTB stores one character and listaValores pairs the shown text with
// it: Fechado is 1 and Aberto is 0. The selection checks the company alone, so batches are listed
// whatever their initial and final dates are. CODIGOORIGLCTOCTB takes its caption and type from
// the dictionary entry, so a change there shows here too.
const fw::DeclaracaoTela kDeclDCLoteCtb{
    .tabela = "LOTECTB",
    .chave = "CODIGOEMPRESA;CODIGOLOTECTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOLOTECTB",
                .definicao = TnFieldDefinicao{.caption = "Lote",
                                              .tipo = TipoCampo::Integer,
                                              .tamanho = 9,
                                              .required = true,
                                              .minimo = fw::Variant(1),
                                              .maximo = fw::Variant(999999999),
                                              .mensagemErro = "Código do lote inválido!",
                                              .autoIncrementar = true}},
               {.nome = "DESCRLOTECTB",
                .definicao = TnFieldDefinicao{.caption = "Descrição",
                                              .hint = "Informe uma descrição para identificar o lote",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 30,
                                              .required = true}},
               {.nome = "DATAINICIALLOTECTB",
                .definicao = TnFieldDefinicao{.caption = "Data Inicial",
                                              .hint = "Data inicial para digitação de lançamentos",
                                              .tipo = TipoCampo::Date,
                                              .required = true,
                                              .displayFormat = "dd/mm/yyyy"}},
               {.nome = "DATAFINALLOTECTB",
                .definicao = TnFieldDefinicao{.caption = "Data Final",
                                              .hint = "Data final para digitação de lançamentos",
                                              .tipo = TipoCampo::Date,
                                              .required = true,
                                              .displayFormat = "dd/mm/yyyy"}},
               {.nome = "VALORLOTECTB",
                .definicao = TnFieldDefinicao{.caption = "Valor",
                                              .hint = "Informe o valor total do lote",
                                              .tipo = TipoCampo::FMTBcd,
                                              .precisao = 18,
                                              .escala = 2,
                                              .required = true,
                                              .displayFormat = "#,##0.00",
                                              .largura = 16}},
               {.nome = "SITUACAOLOTECTB",
                .definicao =
                    TnFieldDefinicao{.caption = "Situação",
                                     .hint = "Informe a situação do lote, quando a situação é igual a "
                                             "fechado não aceita mais lançamentos contábeis",
                                     .tipo = TipoCampo::String,
                                     .tamanho = 1,
                                     .required = true,
                                     .listaValores = "Fechado=1;Aberto=0"}},
               {.nome = "CODIGOORIGLCTOCTB", .dicionario = "CODIGOORIGLCTOCTB"}},
    .indices = {{.nome = "Lote", .campos = "CODIGOLOTECTB"}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CODIGOLOTECTB",
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta(
        {.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Drub, fw::ModuloSistema::Fendo},
         .categoria = "01 Cadastros\\00 Consultas",
         .caption = "Lote de Lançamento",
         .ordem = 4})},
};

} // namespace

// The lookup needs no class of its own, so the generic data set is registered with the declaration
// above, which is already built because it comes earlier in the same source. The name is written
// here with its leading T, while the link below gives the same lookup as VornDCLoteCtb without it;
// a rename has to touch both. The link is made under the field name CODIGOLOTECTB, finds a batch
// by company and number, the same pair as the declaration's key, and gives DescrLoteCtb as its
// result.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCLoteCtb{"TVornDCLoteCtb", kDeclDCLoteCtb};

// The register is not built yet: the lookup links the type itself.
static const fw::RegistroLigacao ligacaoDCLoteCtb{"CODIGOLOTECTB",
                                                  {.classeConsulta = "VornDCLoteCtb",
                                                   .classeCadastro = "VornDMLoteCtb",
                                                   .camposChave = "CodigoEmpresa;CodigoLoteCtb",
                                                   .campoResultado = "DescrLoteCtb"}};

} // namespace vorn
