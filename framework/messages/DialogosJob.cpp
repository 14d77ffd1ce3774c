/*
 * Forwards each dialog call to the job: questions go to its Perguntar with the same time limit and
 * come back as a variant, from which each method takes the alternative it expects. Notices become
 * events and need no answer.
 */
#include "framework/messages/DialogosJob.h"

#include "framework/base/Arquivos.h"

#include <string>
#include <variant>

namespace fw {

DialogosJob::DialogosJob(TnJob& job, std::optional<std::chrono::milliseconds> limite)
    : job_(job), limite_(limite) {}

// The job checked that each answer fits its question's kind.
int DialogosJob::Perguntar(const Pergunta& pergunta) {
    return std::get<int>(job_.Perguntar(pergunta, limite_));
}

std::optional<std::string> DialogosJob::PerguntarTexto(const PerguntaTexto& pergunta) {
    // Left non-const so that the text can be moved out. An answer holding anything but a string
    // means the user gave up.
    auto resposta = job_.Perguntar(pergunta, limite_);
    if (auto* texto = std::get_if<std::string>(&resposta)) return std::move(*texto);
    return std::nullopt;
}

std::optional<int> DialogosJob::Escolher(const PerguntaLista& pergunta) {
    const auto resposta = job_.Perguntar(pergunta, limite_);
    if (const auto* indice = std::get_if<int>(&resposta)) return *indice;
    return std::nullopt;
}

std::optional<std::filesystem::path> DialogosJob::EscolherArquivo(const PerguntaArquivo& pergunta) {
    const auto resposta = job_.Perguntar(pergunta, limite_);
    // The client's name is resolved against the data folder before the caller gets a path.
    if (const auto* nome = std::get_if<std::string>(&resposta)) return CaminhoNaPastaDados(*nome);
    return std::nullopt;
}

void DialogosJob::Mostrar(const std::string& texto, TipoDialogo tipo) {
    job_.AdicionarEvento(EventoMostrado{texto, tipo});
}

// Sends the title along with the text, which the inherited default would drop.
void DialogosJob::MostrarMemo(const std::string& titulo, const std::string& texto) {
    job_.AdicionarEvento(EventoMemo{titulo, texto});
}

// Adds one event with the whole notice and doesn't call Mostrar, so the text isn't sent twice.
void DialogosJob::MostrarAvisoConfig(const AvisoConfig& aviso) {
    job_.AdicionarEvento(EventoAvisoConfig{aviso});
}

} // namespace fw
