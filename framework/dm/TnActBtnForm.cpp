/*
 * Hands name, caption and handler to TnAction and keeps only the style class and position here.
 */
#include "framework/dm/TnActBtnForm.h"

namespace fw {

TnActBtnForm::TnActBtnForm(std::string nome, std::string caption, std::string estilo, int posicao,
                           Evento onExecute)
    : TnAction(std::move(nome), std::move(caption), std::move(onExecute)), estilo_(std::move(estilo)),
      posicao_(posicao) {}

} // namespace fw
