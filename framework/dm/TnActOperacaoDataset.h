#pragma once
// An operation on the current row of a dataset, optionally confirmed first: with a question set, the
// session's dialogs ask it ("Sim"/"Não", "Não" proposed, the action's name as the question's id) and a
// "Não" leaves everything as it was.

#include "framework/dm/TnActLinha.h"

#include <string>

namespace fw {

class TnClientDataSet;

class TnActOperacaoDataset : public TnActLinha {
public:
    // The dataset must outlive the action.
    TnActOperacaoDataset(std::string nome, std::string caption, TnClientDataSet& dataset,
                         Evento onExecute = {}, std::string pergunta = {});

    TnClientDataSet& DataSet() const { return *Mestre(); }
    // Empty: no question.
    const std::string& Pergunta() const { return pergunta_; }
    void SetPergunta(std::string pergunta) { pergunta_ = std::move(pergunta); }

    static constexpr int BotaoSim = 0;
    static constexpr int BotaoNao = 1;

protected:
    bool PodeExecutar() override;

private:
    std::string pergunta_;
};

} // namespace fw
