// Lookup of the company's journal entries received from the Kaf product (IDKAF filled).

#include "entry_views/ledger_processes/CamposConsultaLctoCtb.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The Kaf kind goes to both the SQL builder and the field builder, so the two must keep naming the
// same kind for the columns and field definitions to match.
const fw::DeclaracaoTela kDeclDCLctoCtbKaf{
    .tabela = "LCTOCTB",
    .sql = SqlConsultaLctoCtb(TipoConsultaLctoCtb::Kaf),
    .alias = "T_T",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
    .campos = CamposConsultaLctoCtb(TipoConsultaLctoCtb::Kaf),
    .indices = {IndiceTransacaoConsultaLctoCtb()},
    .verificaSelecao = "CODIGOEMPRESA",
    .ordem = kOrdemConsultaLctoCtb,
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta(
        {.categoria = "02 Movimentos\\00 Consultas", .caption = "Lançamentos Contábeis Kaf", .ordem = 1})},
};

} // namespace

// Registered below the declaration because objects of one source file are initialised in order,
// and kDeclDCLctoCtbKaf must be built first.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCLctoCtbKaf{"TVornDCLCTOCTBKaf",
                                                                          kDeclDCLctoCtbKaf};

} // namespace vorn
