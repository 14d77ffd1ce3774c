#pragma once
// Dialogs of a job: a question becomes the job's pending question and the work waits for the answer from
// the client; notices go into the job's stream.

#include "framework/messages/Dialogos.h"
#include "framework/messages/TnJob.h"

#include <chrono>
#include <optional>

namespace fw {

class DialogosJob : public IDialogos {
public:
    // The job must outlive this object. limite: how long a question waits before it raises
    // EPerguntaSemResposta; none waits until the answer or the job's cancel (EnOperacaoCancelada).
    explicit DialogosJob(TnJob& job, std::optional<std::chrono::milliseconds> limite = {});

    int Perguntar(const Pergunta& pergunta) override;
    void Mostrar(const std::string& texto, TipoDialogo tipo) override;
    std::optional<std::string> PerguntarTexto(const PerguntaTexto& pergunta) override;
    std::optional<int> Escolher(const PerguntaLista& pergunta) override;
    // The answer names a file inside the data folder (relative to it); any other path raises ENError.
    std::optional<std::filesystem::path> EscolherArquivo(const PerguntaArquivo& pergunta) override;
    void MostrarMemo(const std::string& titulo, const std::string& texto) override;
    void MostrarAvisoConfig(const AvisoConfig& aviso) override;

private:
    TnJob& job_;
    std::optional<std::chrono::milliseconds> limite_;
};

} // namespace fw
