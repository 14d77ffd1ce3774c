/*
 * Decides when a progress report deserves a line on the stream. Iniciar and each new step of the
 * percentage write at once; new texts are only marked as pending and go out through
 * EscreverPendentes when the interval allows. Escrever records the time of each line, so lines of
 * both bars delay the next text.
 */
#include "framework/messages/ProgressoLinhas.h"

#include <algorithm>
#include <fmt/format.h>
#include <iostream>
#include <utility>

namespace fw {

ProgressoLinhas::ProgressoLinhas(std::ostream& saida, OpcoesProgressoLinhas opcoes,
                                 std::shared_ptr<std::atomic<bool>> cancelamento)
    : saida_(saida), opcoes_(opcoes),
      cancelamento_(cancelamento ? std::move(cancelamento) : std::make_shared<std::atomic<bool>>(false)) {
    // Avancar divides by this step, so zero must not get through.
    opcoes_.passoPercentual = std::clamp(opcoes_.passoPercentual, 1, 100);
}

ProgressoLinhas::ProgressoLinhas() : ProgressoLinhas(std::cerr) {}

void ProgressoLinhas::Iniciar(std::int64_t total, std::string texto) {
    total_ = total;
    posicao_ = 0;
    // Without this reset a second stage would stay silent until it passed the last step written by
    // the first.
    passoEscrito_ = 0;
    texto_ = std::move(texto);
    EscreverTotal();
}

void ProgressoLinhas::Avancar(std::int64_t n, std::string texto) {
    posicao_ += n;
    if (!texto.empty() && texto != texto_) {
        texto_ = std::move(texto);
        textoPendente_ = true;
    }
    // With a total of 250 and a step of 10, position 60 is 24%, which is step 2. A jump from step
    // 0 to step 3 writes one line, not three. An unknown total stays at step 0, so only texts
    // write lines.
    const int passo = total_ > 0 ? Percentual(posicao_, total_) / opcoes_.passoPercentual : 0;
    if (passo > passoEscrito_) {
        passoEscrito_ = passo;
        EscreverTotal();
    }
    EscreverPendentes();
}

void ProgressoLinhas::Texto(std::string texto) {
    if (texto == texto_) return;
    texto_ = std::move(texto);
    textoPendente_ = true;
    EscreverPendentes();
}

void ProgressoLinhas::Parcial(std::int64_t posicao, std::int64_t total, std::string texto) {
    parcialPosicao_ = posicao;
    parcialTotal_ = total;
    if (texto != parcialTexto_) {
        parcialTexto_ = std::move(texto);
        // An empty text hides the bar, so a line still held back for it is dropped.
        parcialPendente_ = !parcialTexto_.empty();
    }
    EscreverPendentes();
}

int ProgressoLinhas::Percentual(std::int64_t posicao, std::int64_t total) const {
    if (total <= 0 || posicao <= 0) return 0;
    if (posicao >= total) return 100;
    // Multiplying in floating point avoids overflowing the 64-bit integer at large positions.
    return static_cast<int>(static_cast<long double>(posicao) * 100 / static_cast<long double>(total));
}

bool ProgressoLinhas::IntervaloPassou() const {
    return Relogio::now() - ultimaLinha_ >= opcoes_.intervaloTexto;
}

void ProgressoLinhas::EscreverPendentes() {
    // The total bar goes first; its line restarts the interval, so the second bar usually waits
    // for a later call.
    if (textoPendente_ && IntervaloPassou()) EscreverTotal();
    if (parcialPendente_ && IntervaloPassou()) EscreverParcial();
}

void ProgressoLinhas::EscreverTotal() {
    // Any line of the total bar shows the current text, so nothing is left pending.
    textoPendente_ = false;
    if (total_ > 0)
        Escrever(fmt::format("{:3}% ({}/{}) {}", Percentual(posicao_, total_), posicao_, total_, texto_));
    else
        Escrever(texto_);
}

void ProgressoLinhas::EscreverParcial() {
    parcialPendente_ = false;
    if (parcialTotal_ > 0)
        Escrever(fmt::format("     - {} ({}/{})", parcialTexto_, parcialPosicao_, parcialTotal_));
    else
        Escrever(fmt::format("     - {}", parcialTexto_));
}

void ProgressoLinhas::Escrever(const std::string& linha) {
    saida_ << linha << '\n' << std::flush;
    ultimaLinha_ = Relogio::now();
}

} // namespace fw
