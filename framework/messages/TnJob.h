#pragma once
// A long operation run apart from whoever asked for it (a web request): its state, a numbered stream of
// what happened (progress, texts shown, questions and answers) that a client reads in pieces, the one
// question waiting for an answer, and at the end the message tree and the files produced. The job's
// thread runs the work; other threads read, answer and cancel.

#include "framework/messages/Dialogos.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

enum class EstadoJob { Aguardando, Executando, AguardandoResposta, Concluido, Falhou, Cancelado };

// "aguardando", "executando", "aguardandoResposta", "concluido", "falhou", "cancelado".
std::string_view NomeEstadoJob(EstadoJob estado);
bool EhEstadoFinal(EstadoJob estado);

struct ArquivoJob {
    std::string nome;
    std::filesystem::path caminho;
    std::string tipoConteudo;
};

using PerguntaJob = std::variant<Pergunta, PerguntaTexto, PerguntaLista, PerguntaArquivo>;
// A button or item index, a text or a file name, or nothing: the user gave up (not for buttons).
using RespostaJob = std::variant<std::monostate, int, std::string>;

struct EventoProgresso {
    std::int64_t posicao = 0;
    std::int64_t total = 0;
    std::string texto;
};
struct EventoParcial {
    std::int64_t posicao = 0;
    std::int64_t total = 0;
    std::string texto;
};
struct EventoMostrado {
    std::string texto;
    TipoDialogo tipo = TipoDialogo::Informacao;
};
struct EventoMemo {
    std::string titulo;
    std::string texto;
};
struct EventoAvisoConfig {
    AvisoConfig aviso;
};
struct EventoPergunta {
    PerguntaJob pergunta;
};
struct EventoResposta {
    // The number of the question's event.
    std::int64_t pergunta = 0;
    RespostaJob resposta;
};
struct EventoEstado {
    EstadoJob estado = EstadoJob::Aguardando;
};
using DadosEvento = std::variant<EventoProgresso, EventoParcial, EventoMostrado, EventoMemo,
                                 EventoAvisoConfig, EventoPergunta, EventoResposta, EventoEstado>;

struct EventoJob {
    std::int64_t numero = 0;
    DadosEvento dados;
};

// The question waiting for an answer; numero is its event's number, which the answer names.
struct PerguntaPendente {
    std::int64_t numero = 0;
    PerguntaJob pergunta;
};

struct ResumoJob {
    std::string id;
    std::string classe;
    std::int64_t usuario = 0;
    EstadoJob estado = EstadoJob::Aguardando;
    std::optional<PerguntaPendente> pergunta;
    std::int64_t ultimoEvento = 0;
    // TnControleMensagem::ParaJson of the run; null until it ends.
    nlohmann::json mensagens;
    std::vector<ArquivoJob> arquivos;
};

class TnJob {
public:
    // The id is random (128 bits) so that it cannot be guessed from another job's.
    TnJob(std::string classe, std::int64_t usuario);
    TnJob(const TnJob&) = delete;
    TnJob& operator=(const TnJob&) = delete;

    const std::string& Id() const { return id_; }
    const std::string& Classe() const { return classe_; }
    std::int64_t Usuario() const { return usuario_; }
    EstadoJob Estado() const;
    ResumoJob Resumo() const;

    // Numbers grow by one per event. Progress comes often, so a progress event replaces the previous one
    // of its bar while nothing else came between: the numbers then have gaps and the stream holds the
    // latest position, never every step.
    std::int64_t AdicionarEvento(DadosEvento dados);
    // Events numbered above n, in order.
    std::vector<EventoJob> EventosApos(std::int64_t n) const;
    // Waits until there is an event above n (at once when the job has ended) or the time runs out; true
    // when there is one.
    bool AguardarEvento(std::int64_t n, std::chrono::milliseconds limite) const;
    // Waits until the job has ended or waits for an answer, or the time runs out; true when it has. Progress
    // does not end the wait: a client waiting for the end is not woken by every step.
    bool AguardarFimOuPergunta(std::chrono::milliseconds limite) const;

    // The job's thread. Aguardando -> Executando; false (nothing changes) when it was cancelled before.
    bool Iniciar();
    // The final state and the message tree; a second end is ignored.
    void Finalizar(EstadoJob estado, nlohmann::json mensagens);

    // The job's thread: raises the question and waits for its answer. Cancelling the job ends the wait with
    // EnOperacaoCancelada; the time limit, when given, with EPerguntaSemResposta. One question at a time.
    RespostaJob Perguntar(PerguntaJob pergunta, std::optional<std::chrono::milliseconds> limite = {});
    std::optional<PerguntaPendente> PerguntaAtual() const;
    // Another thread. Raises ENError when numeroPergunta is not the pending question or the answer does
    // not fit it (a button out of range, a text for a list, giving up on buttons...).
    void Responder(std::int64_t numeroPergunta, RespostaJob resposta);

    // Asks the work to stop (it sees it through its progress) and ends a question's wait; a job not yet
    // started ends Cancelado at once. Nothing happens after the end.
    void Cancelar();
    bool CancelamentoPedido() const;

    void AdicionarArquivo(ArquivoJob arquivo);
    std::vector<ArquivoJob> Arquivos() const;

private:
    std::int64_t AdicionarEventoTravado(DadosEvento dados);
    void MudarEstadoTravado(EstadoJob estado);
    void SubstituirProgressoTravado(std::size_t indiceTipo);

    const std::string id_;
    const std::string classe_;
    const std::int64_t usuario_;

    mutable std::mutex mutex_;
    mutable std::condition_variable mudou_;
    EstadoJob estado_ = EstadoJob::Aguardando;
    bool cancelamentoPedido_ = false;
    std::deque<EventoJob> eventos_;
    std::int64_t ultimoEvento_ = 0;
    std::optional<PerguntaPendente> pendente_;
    std::optional<RespostaJob> resposta_;
    nlohmann::json mensagens_;
    std::vector<ArquivoJob> arquivos_;
};

nlohmann::json ParaJson(const PerguntaJob& pergunta);
nlohmann::json ParaJson(const RespostaJob& resposta);
// {"numero": n, "tipo": "progresso"|"parcial"|"mensagem"|"memo"|"avisoConfig"|"pergunta"|"resposta"|"estado",
// ...}
nlohmann::json ParaJson(const EventoJob& evento);
nlohmann::json ParaJson(const ResumoJob& resumo);

} // namespace fw
