/*
 * Puts a confirmation between the checks of TnAction::Execute and the run. Execute calls
 * PodeExecutar after the enabled and rights tests, and a false result skips both OnExecute and
 * Executar.
 */
#include "framework/dm/TnActOperacaoDataset.h"

#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

namespace fw {

TnActOperacaoDataset::TnActOperacaoDataset(std::string nome, std::string caption, TnClientDataSet& dataset,
                                           Evento onExecute, std::string pergunta)
    : TnActLinha(std::move(nome), std::move(caption), &dataset, std::move(onExecute)),
      pergunta_(std::move(pergunta)) {}

bool TnActOperacaoDataset::PodeExecutar() {
    if (pergunta_.empty()) return true;
    const fw::Pergunta pergunta{.id = Nome(),
                                .texto = pergunta_,
                                .tipo = TipoDialogo::Confirmacao,
                                .botoes = {"Sim", "Não"},
                                .padrao = BotaoNao};
    // The answer is compared as a position in botoes, so their order must match BotaoSim = 0 and
    // BotaoNao = 1.
    return SessaoAtual().Dialogos().Perguntar(pergunta) == BotaoSim;
}

} // namespace fw
