// Lookup of the transactions (TRANSCTB) of the selected company's entries in the working period, one row per
// transaction, establishment and date.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDCLctoCtbTransacaoCtb{
    .tabela = "LCTOCTB",
    .sql = "SELECT DISTINCT L.CODIGOEMPRESA, L.TRANSCTB, L.CODIGOESTAB, L.DATALCTOCTB FROM LCTOCTB L WHERE "
           "L.TRANSCTB IS NOT NULL /*SELECAO*/ ORDER BY L.CODIGOEMPRESA, L.TRANSCTB",
    .alias = "L",
    // The rows are distinct on all four.
    .chave = "CODIGOEMPRESA;TRANSCTB;CODIGOESTAB;DATALCTOCTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "TRANSCTB", .dicionario = "TRANSCTB", .caption = "Transação"},
               {.nome = "CODIGOESTAB", .required = true},
               {.nome = "DATALCTOCTB",
                .definicao = fw::TnFieldDefinicao{.caption = "Data Transação",
                                                  .hint = "Data da transação contábil",
                                                  .tipo = fw::TipoCampo::Date,
                                                  .required = true,
                                                  .displayFormat = "dd/mm/yyyy"}}},
    .verificaSelecao = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL",
    .ordem = "CODIGOEMPRESA;TRANSCTB",
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta(
        {.categoria = "02 Movimentos\\00 Consultas", .caption = "Transações Contábeis"})},
};

} // namespace

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCLctoCtbTransacaoCtb{
    "TVornDCLctoCtbTransacaoCtb", kDeclDCLctoCtbTransacaoCtb};

} // namespace vorn
