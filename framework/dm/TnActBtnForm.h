#pragma once
// An action shown as a button of a form: its caption, the style class the web client gives it
// ("btn-primary") and its position among the form's buttons.

#include "framework/dm/TnAction.h"

#include <string>

namespace fw {

class TnActBtnForm : public TnAction {
public:
    TnActBtnForm(std::string nome, std::string caption, std::string estilo = {}, int posicao = 0,
                 Evento onExecute = {});

    const std::string& Estilo() const { return estilo_; }
    void SetEstilo(std::string estilo) { estilo_ = std::move(estilo); }
    int Posicao() const { return posicao_; }

private:
    std::string estilo_;
    int posicao_;
};

} // namespace fw
