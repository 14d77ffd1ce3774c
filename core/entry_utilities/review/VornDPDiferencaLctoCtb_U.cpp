/*
 * Registers and configures the check that lists differences in debits and credits for the whole
 * period, leaving the run and the drill-down to the base class.
 */
#include "core/entry_utilities/review/VornDPDiferencaLctoCtb_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDiferencaLctoCtb =
    TVornDPDiferencaPeriodo::Declaracao("Diferenças por Saldo no Período", std::nullopt,
                                        {.categoria = "20 Movimentos",
                                         .caption = "Diferenças por Saldo no Período",
                                         .ordem = 140,
                                         .atalho = "Ctrl+Shift+D"});

} // namespace

// Kind 1 has no case of its own in the base's switch, so it takes the default, global opening.
// With no coluna, the drill-down filters only by company, day and, where split, establishment.
TVornDPDiferencaLctoCtb::TVornDPDiferencaLctoCtb(fw::Sessao& s)
    : TVornDPDiferencaPeriodo(s, kDeclDiferencaLctoCtb, {.tipoDiferenca = 1, .tag = "DifeCtb"}) {}

static const fw::RegistrarClasse<TVornDPDiferencaLctoCtb> regDiferencaLctoCtb{
    "TVornDPDiferencaLctoCtb", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDiferencaLctoCtb, "TVornDPDiferencaLctoCtb")};

} // namespace vorn
