// Lookup of the companies' SPED option dates with their bookkeeping type; the register is
// TVornDMOpcaoSpedCtb.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::ModuloSistema;

// All three fields form the key, so a company can have several option dates, and even both
// bookkeeping types on one date. TIPOESCRITURACAO defaults to 1, which listaValores shows as
// Centralizada. The codes 1 and 2 are also written into the SQL of the bookkeeping-type lookup, so
// a new type has to be added in both places. No selection check is declared, which is why rows of
// more than one company can be listed.
const fw::DeclaracaoTela kDeclDCOpcaoSpedCtbData{
    .tabela = "OPCAOSPEDCTB",
    .chave = "CODIGOEMPRESA;DATAOPCAO;TIPOESCRITURACAO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "DATAOPCAO",
                .definicao = fw::TnFieldDefinicao{.caption = "Data Opção",
                                                  .hint = "Informe a data de opção de pelo SPED contábil",
                                                  .tipo = fw::TipoCampo::Date,
                                                  .required = true,
                                                  .displayFormat = "dd/mm/yyyy"}},
               {.nome = "TIPOESCRITURACAO",
                .definicao = fw::TnFieldDefinicao{.caption = "Tipo da Escrituração",
                                                  .hint = "Informe o tipo da escrituração",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .required = true,
                                                  .padrao = fw::Variant(1),
                                                  .mensagemErro = "Tipo de escrituração inválido!",
                                                  .listaValores = "Centralizada=1;Descentralizada=2"}}},
    .ordem = "CODIGOEMPRESA;DATAOPCAO;TIPOESCRITURACAO",
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta(
        {.modulos = {ModuloSistema::Fendo, ModuloSistema::Prael, ModuloSistema::Vorn},
         .categoria = "10 Configurações\\00 Consultas",
         .caption = "Optante pelo SPED",
         .ordem = 3})},
};

} // namespace

// The generic data set serves here, as the declaration holds the whole behaviour of the lookup.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCOpcaoSpedCtbData{"TVornDCOpcaoSpedCtbData",
                                                                                kDeclDCOpcaoSpedCtbData};

} // namespace vorn
