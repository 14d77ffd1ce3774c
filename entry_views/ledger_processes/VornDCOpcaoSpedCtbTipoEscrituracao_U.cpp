// Lookup of the SPED bookkeeping types: always the same two rows, whatever the options hold. The register
// is TVornDMOpcaoSpedCtb.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::ModuloSistema;

// The rows are constants in the SQL, so OPCAOSPEDCTB is never read and both fields are marked as
// not belonging to the table. The derived table's alias T_T has to match the declared alias.
// Descentralizada has exactly 15 letters: a longer description would need a wider VARCHAR in both
// casts and a larger tamanho.
const fw::DeclaracaoTela kDeclDCOpcaoSpedCtbTipoEscrituracao{
    .tabela = "OPCAOSPEDCTB",
    .sql = "SELECT * FROM (SELECT CAST(1 AS SMALLINT) AS CODIGOTIPOESCRITURACAO, CAST('Centralizada' AS "
           "VARCHAR(15)) AS DESCRICAOTIPOESCRITURACAO UNION ALL SELECT CAST(2 AS SMALLINT), "
           "CAST('Descentralizada' AS VARCHAR(15))) T_T /*SELECAO*/ ORDER BY T_T.CODIGOTIPOESCRITURACAO",
    .alias = "T_T",
    .chave = "CODIGOTIPOESCRITURACAO",
    .campos =
        {{.nome = "CODIGOTIPOESCRITURACAO",
          .definicao = fw::TnFieldDefinicao{.caption = "Tipo Escrituração", .tipo = fw::TipoCampo::Smallint},
          .daTabela = false},
         {.nome = "DESCRICAOTIPOESCRITURACAO",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 15},
          .daTabela = false}},
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta(
        {.modulos = {ModuloSistema::Fendo, ModuloSistema::Prael, ModuloSistema::Vorn},
         .categoria = "10 Configurações\\00 Consultas",
         .caption = "Optante pelo SPED - Tipo de Escrituração",
         .ordem = 3})},
};

} // namespace

// The registered name is what callers use to open the lookup; the declaration above is built
// before this object.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCOpcaoSpedCtbTipoEscrituracao{
    "TVornDCOpcaoSpedCtbTipoEscrituracao", kDeclDCOpcaoSpedCtbTipoEscrituracao};

} // namespace vorn
