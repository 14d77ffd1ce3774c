/*
 * Specialises the shared statement conference process for investment movements and registers it
 * under its class name.
 */
#include "reconciliation/statement_engine/VornDPConferenciaExtratoInvestimento_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

// The last argument is true here, while the credit card conference passes false; the captions
// alone do not make the difference.
const fw::DeclaracaoProcesso kDeclDPConferenciaExtratoInvestimento =
    DeclaracaoConferenciaExtrato("Conferência Investimento", "Investimento", true);

} // namespace

TVornDPConferenciaExtratoInvestimento::TVornDPConferenciaExtratoInvestimento(fw::Sessao& s)
    : TVornDPConferenciaExtratoBase(s, kDeclDPConferenciaExtratoInvestimento, TnTipoMovimento::Investimento) {
}

static const fw::RegistrarClasse<TVornDPConferenciaExtratoInvestimento> regDPConferenciaExtratoInvestimento{
    "TVornDPConferenciaExtratoInvestimento", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConferenciaExtratoInvestimento, "TVornDPConferenciaExtratoInvestimento")};

} // namespace vorn
