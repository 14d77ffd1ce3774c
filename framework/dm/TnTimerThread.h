#pragma once
// A one-shot timer: once started it fires its handler one time after the interval. Headless there is no
// clock to wait on, so it fires at once, on the caller's thread, when started.

#include <chrono>
#include <functional>

namespace fw {

class TnTimerThread {
public:
    TnTimerThread(std::chrono::milliseconds intervalo, std::function<void()> aoDisparar);

    std::chrono::milliseconds Intervalo() const { return intervalo_; }
    // Fires the handler once (headless: now). Starting again after it fired fires again; a cancelled
    // timer does nothing until started with Reativar.
    void Iniciar();
    void Cancelar() { cancelado_ = true; }
    void Reativar() { cancelado_ = false; }
    bool Cancelado() const { return cancelado_; }
    int Disparos() const { return disparos_; }

private:
    std::chrono::milliseconds intervalo_;
    std::function<void()> aoDisparar_;
    bool cancelado_ = false;
    int disparos_ = 0;
};

} // namespace fw
