#pragma once
// Progress on the command line: one line per stage, per step of some percent and per new text, written to
// a stream (stderr by default). Texts that change faster than the interval wait for the next line, so a
// loop that reports every record does not flood the terminal.

#include "framework/messages/Progresso.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace fw {

struct OpcoesProgressoLinhas {
    // A line each time the total bar crosses a multiple of this (1..100).
    int passoPercentual = 10;
    // Lines for new texts (of either bar) no closer than this to the previous line.
    std::chrono::milliseconds intervaloTexto{1000};
};

class ProgressoLinhas : public IProgresso {
public:
    // cancelamento: a flag shared with whoever may cancel (the shell's interrupt handler); a private one
    // when null.
    explicit ProgressoLinhas(std::ostream& saida, OpcoesProgressoLinhas opcoes = {},
                             std::shared_ptr<std::atomic<bool>> cancelamento = {});
    ProgressoLinhas();

    void Iniciar(std::int64_t total, std::string texto) override;
    void Avancar(std::int64_t n = 1, std::string texto = {}) override;
    void Texto(std::string texto) override;
    bool Cancelado() const override { return cancelamento_->load(); }
    void Cancelar() override { cancelamento_->store(true); }
    void Parcial(std::int64_t posicao, std::int64_t total, std::string texto) override;

private:
    using Relogio = std::chrono::steady_clock;

    int Percentual(std::int64_t posicao, std::int64_t total) const;
    bool IntervaloPassou() const;
    // New texts held back by the interval, once it passed.
    void EscreverPendentes();
    void EscreverTotal();
    void EscreverParcial();
    void Escrever(const std::string& linha);

    std::ostream& saida_;
    OpcoesProgressoLinhas opcoes_;
    std::shared_ptr<std::atomic<bool>> cancelamento_;
    std::int64_t total_ = 0;
    std::int64_t posicao_ = 0;
    std::string texto_;
    int passoEscrito_ = 0;
    std::int64_t parcialPosicao_ = 0;
    std::int64_t parcialTotal_ = 0;
    std::string parcialTexto_;
    Relogio::time_point ultimaLinha_{};
    bool textoPendente_ = false;
    bool parcialPendente_ = false;
};

} // namespace fw
