#include "framework/dm/FilaUI.h"

#include "framework/dm/TnFrmVisual.h"

namespace fw {

void FilaUI::Postar(const TnFrmVisual& formulario, std::function<void()> trabalho) {
    if (!trabalho) return;
    fila_.push_back({formulario.Alca(), std::move(trabalho)});
}

std::size_t FilaUI::Processar() {
    std::size_t executados = 0;
    for (std::size_t restantes = fila_.size(); restantes > 0 && !fila_.empty(); --restantes) {
        Trabalho trabalho = std::move(fila_.front());
        fila_.pop_front();
        // Held for the run, so that the form closing inside its own closure does not matter.
        auto alvo = trabalho.alvo.lock();
        if (!alvo) continue;
        trabalho.fn();
        ++executados;
    }
    return executados;
}

} // namespace fw
