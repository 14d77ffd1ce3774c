/*
 * Translates progress calls into events of a job, which numbers them and wakes its readers. The
 * total bar is remembered here, while the second bar goes straight through.
 */
#include "framework/messages/ProgressoJob.h"

#include <utility>

namespace fw {

ProgressoJob::ProgressoJob(TnJob& job) : job_(job) {}

void ProgressoJob::Iniciar(std::int64_t total, std::string texto) {
    total_ = total;
    posicao_ = 0;
    texto_ = std::move(texto);
    Informar();
}

void ProgressoJob::Avancar(std::int64_t n, std::string texto) {
    posicao_ += n;
    if (!texto.empty()) texto_ = std::move(texto);
    Informar();
}

void ProgressoJob::Texto(std::string texto) {
    texto_ = std::move(texto);
    Informar();
}

void ProgressoJob::Parcial(std::int64_t posicao, std::int64_t total, std::string texto) {
    job_.AdicionarEvento(EventoParcial{posicao, total, std::move(texto)});
}

void ProgressoJob::Informar() {
    // Sends the whole state each time, because the job may drop the previous progress event.
    job_.AdicionarEvento(EventoProgresso{posicao_, total_, texto_});
}

} // namespace fw
