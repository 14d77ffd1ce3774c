/*
 * Specialises the shared statement conference process for credit card movements by handing the
 * base class its own declaration and movement type.
 */
#include "reconciliation/statement_engine/VornDPConferenciaExtratoCartaoCredito_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPConferenciaExtratoCartaoCredito =
    DeclaracaoConferenciaExtrato("Conferência Cartão Crédito", "Cartão Crédito", false);

} // namespace

TVornDPConferenciaExtratoCartaoCredito::TVornDPConferenciaExtratoCartaoCredito(fw::Sessao& s)
    : TVornDPConferenciaExtratoBase(s, kDeclDPConferenciaExtratoCartaoCredito,
                                    TnTipoMovimento::CartaoCredito) {}

// Keep this below the declaration: statics of one file are initialised in order of definition, and
// this one reads it.
static const fw::RegistrarClasse<TVornDPConferenciaExtratoCartaoCredito> regDPConferenciaExtratoCartaoCredito{
    "TVornDPConferenciaExtratoCartaoCredito", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConferenciaExtratoCartaoCredito, "TVornDPConferenciaExtratoCartaoCredito")};

} // namespace vorn
