// The duplication and deletion of the accounting budget.

#include "core/cost_centre_budgets/DuplicarOrcamento.h"
#include "framework/dm/Registro.h"

namespace vorn {
namespace {

// Must stay above the registration at the end: both are statics of this file, initialised in order
// of declaration, and the registration reads this one.
const fw::DeclaracaoProcesso kDeclDPDuplicarOrcamentoCtb = DeclaracaoDuplicarOrcamento(false);

class TVornDPDuplicarOrcamentoCtb : public TVornDPDuplicarOrcamentoBase {
public:
    // The base receives the same false that built the declaration above.
    explicit TVornDPDuplicarOrcamentoCtb(fw::Sessao& sessao)
        : TVornDPDuplicarOrcamentoBase(sessao, kDeclDPDuplicarOrcamentoCtb, false) {}
};

} // namespace

static const fw::RegistrarClasse<TVornDPDuplicarOrcamentoCtb> regDPDuplicarOrcamentoCtb{
    "TVornDPDuplicarOrcamentoCtb", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarOrcamentoCtb, "TVornDPDuplicarOrcamentoCtb")};

} // namespace vorn
