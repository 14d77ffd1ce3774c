/*
 * Adds to a register screen the action that, when triggered, creates the process class given by
 * the caller in the screen's session and shows its form.
 */
#include "core/cost_centre_budgets/AcaoDuplicarOrcamentos.h"

#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

namespace vorn {

void AdicionarAcaoDuplicarOrcamentos(fw::TnDMClientDataSet& tela, std::string classeProcesso,
                                     std::string tag) {
    // The handler owns its class name and tag because it runs after this function has returned.
    // The screen is captured by reference, so it must outlive the action.
    auto& acao = tela.Acoes().AddAction(
        "actDuplicarExcluirOrcamentos", "Duplicar / Excluir Orçamentos",
        [&tela, classe = std::move(classeProcesso), tag = std::move(tag)](fw::TnAction&) {
            auto& sessao = tela.GetSessao();
            fw::EscopoSessao escopo(sessao);
            auto& processo = sessao.Servico<fw::Instancias>().CriarDM(classe, nullptr, tag);
            sessao.Servico<fw::FormulariosAbertos>().ShowForm(processo);
        });
    acao.SetHint("Duplicar / Excluir orçamentos contábeis entre filiais e períodos");
    acao.SetAtalho("F6");
    acao.SetImageIndex(195);
}

} // namespace vorn
