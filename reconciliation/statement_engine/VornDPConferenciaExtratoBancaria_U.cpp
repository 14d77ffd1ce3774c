#include "reconciliation/statement_engine/VornDPConferenciaExtratoBancaria_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPConferenciaExtratoBancaria =
    DeclaracaoConferenciaExtrato("Conferência Bancária", "Bancária", false);

} // namespace

TVornDPConferenciaExtratoBancaria::TVornDPConferenciaExtratoBancaria(fw::Sessao& s)
    : TVornDPConferenciaExtratoBase(s, kDeclDPConferenciaExtratoBancaria, TnTipoMovimento::ExtratoBancario) {}

static const fw::RegistrarClasse<TVornDPConferenciaExtratoBancaria> regDPConferenciaExtratoBancaria{
    "TVornDPConferenciaExtratoBancaria", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConferenciaExtratoBancaria, "TVornDPConferenciaExtratoBancaria")};

} // namespace vorn
