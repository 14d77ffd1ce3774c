/*
 * Puts one action on the screen's toolbar and moves the caller's callback into its handler, so
 * whatever the callback captures must stay valid as long as the action can run.
 */
#include "framework/accounting/DescricaoCompletaConta.h"

#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <utility>

namespace fw {

void AdicionarAcaoDescricaoCompleta(TnDMClientDataSet& tela, std::function<void()> mostrar) {
    auto& acao = tela.Acoes().AddAction("actListarDescricaoDetalhada", "Descrição Completa da Conta",
                                        [mostrar = std::move(mostrar)](TnAction&) { mostrar(); });
    acao.SetHint("Visualisar a descrição completa da conta");
    acao.SetImageIndex(23);
    acao.SetAtalho("Alt+Down");
}

} // namespace fw
