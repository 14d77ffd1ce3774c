// The duplication and deletion of the managerial budget.

#include "core/cost_centre_budgets/DuplicarOrcamento.h"
#include "framework/dm/Registro.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPDuplicarOrcamentoGer = DeclaracaoDuplicarOrcamento(true);

class TVornDPDuplicarOrcamentoGer : public TVornDPDuplicarOrcamentoBase {
public:
    explicit TVornDPDuplicarOrcamentoGer(fw::Sessao& sessao)
        : TVornDPDuplicarOrcamentoBase(sessao, kDeclDPDuplicarOrcamentoGer, true) {}
};

} // namespace

static const fw::RegistrarClasse<TVornDPDuplicarOrcamentoGer> regDPDuplicarOrcamentoGer{
    "TVornDPDuplicarOrcamentoGer", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarOrcamentoGer, "TVornDPDuplicarOrcamentoGer")};

} // namespace vorn
