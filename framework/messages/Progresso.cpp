/*
 * Keeps the reports of an operation in memory. Iniciar and Avancar pass their texts through Texto,
 * so the current text and the history stay in step.
 */
#include "framework/messages/Progresso.h"

#include <utility>

namespace fw {

void IProgresso::Parcial(std::int64_t, std::int64_t, std::string) {}

void ProgressoMemoria::Iniciar(std::int64_t total, std::string texto) {
    total_ = total;
    posicao_ = 0;
    Texto(std::move(texto));
}

void ProgressoMemoria::Avancar(std::int64_t n, std::string texto) {
    posicao_ += n;
    if (!texto.empty()) Texto(std::move(texto));
}

void ProgressoMemoria::Texto(std::string texto) {
    textos_.push_back(texto);
    texto_ = std::move(texto);
}

void ProgressoMemoria::Parcial(std::int64_t posicao, std::int64_t total, std::string texto) {
    parcialPosicao_ = posicao;
    parcialTotal_ = total;
    // A repeated text only updates the numbers. "a", "a", "" leaves "a", "" in the history.
    if (texto != parcialTexto_) {
        textosParciais_.push_back(texto);
        parcialTexto_ = std::move(texto);
    }
}

} // namespace fw
