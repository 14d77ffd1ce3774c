#pragma once
// Work to run on the UI side later, aimed at a form: a background job or a timer posts a closure and the
// UI loop runs the queue. A closure whose form was closed or destroyed meanwhile is dropped: the queue
// holds the form's life handle weakly, never the form itself.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

namespace fw {

class Sessao;
class TnFrmVisual;

class FilaUI {
public:
    FilaUI() = default;
    // As a session service (Sessao::Servico<FilaUI>()).
    explicit FilaUI(Sessao&) {}

    void Postar(const TnFrmVisual& formulario, std::function<void()> trabalho);
    // Runs, in order, what was posted before this call (work posted meanwhile waits for the next call) and
    // answers how many ran. An error of a closure goes through; the closures after it stay queued.
    std::size_t Processar();
    std::size_t Pendentes() const { return fila_.size(); }

private:
    struct Trabalho {
        std::weak_ptr<const void> alvo;
        std::function<void()> fn;
    };
    std::deque<Trabalho> fila_;
};

} // namespace fw
