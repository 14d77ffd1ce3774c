#include "framework/messages/Progresso.h"

#include <utility>

namespace fw {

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

} // namespace fw
