/*
 * Coordinates the thread that does the work with those that watch, answer and cancel it, all
 * through one mutex and one condition variable. Changes of state, questions and answers also
 * become numbered events, so a reader that remembers its last number can follow the run from
 * there. Perguntar blocks the work until Responder fills resposta_, Cancelar sets its flag or the
 * limit runs out. The methods ending in Travado expect the caller to hold the mutex. The ParaJson
 * functions at the end turn copies of this data into what a client reads.
 */
#include "framework/messages/TnJob.h"

#include "framework/base/Aleatorio.h"
#include "framework/base/Erros.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace fw {

namespace {

// Joins several lambdas into one overloaded visitor. Where each alternative has its own lambda, a
// new type in the variant fails to compile until it is handled here too.
template <class... F> struct Visitante : F... { using F::operator()...; };
template <class... F> Visitante(F...) -> Visitante<F...>;

std::string TextoDaPergunta(const PerguntaJob& pergunta) {
    return std::visit([](const auto& p) { return MensagemSemResposta(p); }, pergunta);
}

// Empty when the answer fits the question, otherwise why not.
std::string ProblemaDaResposta(const PerguntaJob& pergunta, const RespostaJob& resposta) {
    // Null when the answer is not an index. Giving up also leaves it null, which is why buttons
    // refuse it without a test of their own.
    const auto* indice = std::get_if<int>(&resposta);
    const bool desistiu = std::holds_alternative<std::monostate>(resposta);
    return std::visit(
        Visitante{[&](const Pergunta& p) -> std::string {
                      return indice && IndiceValido(p.botoes, *indice) ? ""
                                                                       : "espera o índice de um dos botões";
                  },
                  [&](const PerguntaTexto&) -> std::string {
                      return desistiu || std::holds_alternative<std::string>(resposta) ? ""
                                                                                       : "espera um texto";
                  },
                  [&](const PerguntaLista& p) -> std::string {
                      return desistiu || (indice && IndiceValido(p.opcoes, *indice))
                                 ? ""
                                 : "espera o índice de um dos itens";
                  },
                  [&](const PerguntaArquivo&) -> std::string {
                      // An empty name is refused; giving up is expressed by the empty alternative,
                      // not by an empty text.
                      const auto* nome = std::get_if<std::string>(&resposta);
                      return desistiu || (nome && !nome->empty()) ? "" : "espera o nome de um arquivo";
                  }},
        pergunta);
}

bool EhProgresso(const DadosEvento& dados) {
    return std::holds_alternative<EventoProgresso>(dados) || std::holds_alternative<EventoParcial>(dados);
}

} // namespace

std::string_view NomeEstadoJob(EstadoJob estado) {
    switch (estado) {
    case EstadoJob::Aguardando:
        return "aguardando";
    case EstadoJob::Executando:
        return "executando";
    case EstadoJob::AguardandoResposta:
        return "aguardandoResposta";
    case EstadoJob::Concluido:
        return "concluido";
    case EstadoJob::Falhou:
        return "falhou";
    case EstadoJob::Cancelado:
        return "cancelado";
    }
    // Reached only by a value outside the enumeration.
    return "aguardando";
}

bool EhEstadoFinal(EstadoJob estado) {
    return estado == EstadoJob::Concluido || estado == EstadoJob::Falhou || estado == EstadoJob::Cancelado;
}

TnJob::TnJob(std::string classe, std::int64_t usuario)
    : id_(IdAleatorio()), classe_(std::move(classe)), usuario_(usuario) {}

EstadoJob TnJob::Estado() const {
    std::lock_guard lock(mutex_);
    return estado_;
}

ResumoJob TnJob::Resumo() const {
    std::lock_guard lock(mutex_);
    // Copied under one lock, so the state, the question and the last number belong to the same
    // moment. Separate calls to Estado and PerguntaAtual could fall on either side of a change.
    return ResumoJob{id_, classe_, usuario_, estado_, pendente_, ultimoEvento_, mensagens_, arquivos_};
}

std::int64_t TnJob::AdicionarEvento(DadosEvento dados) {
    std::lock_guard lock(mutex_);
    return AdicionarEventoTravado(std::move(dados));
}

// The mutex is not recursive, so code that already holds it must call this and not
// AdicionarEvento, which would lock it again.
std::int64_t TnJob::AdicionarEventoTravado(DadosEvento dados) {
    // With state 1, progress 2 and partial 3 in the stream, a new progress removes 2 and enters as
    // 4, leaving 1, 3, 4. Had a message come after 2, both progress events would stay.
    if (EhProgresso(dados)) SubstituirProgressoTravado(dados.index());
    eventos_.push_back(EventoJob{++ultimoEvento_, std::move(dados)});
    // Waiters with different conditions share this variable, so all are woken and each tests its
    // own.
    mudou_.notify_all();
    return ultimoEvento_;
}

void TnJob::SubstituirProgressoTravado(std::size_t indiceTipo) {
    // Only among the trailing progress events: anything else in between stays in order.
    for (auto it = eventos_.rbegin(); it != eventos_.rend() && EhProgresso(it->dados); ++it) {
        if (it->dados.index() == indiceTipo) {
            // The base of a reverse iterator points one past its element, so the next one's base
            // is the element itself. The erase invalidates the iterators, hence the immediate
            // return.
            eventos_.erase(std::next(it).base());
            return;
        }
    }
}

std::vector<EventoJob> TnJob::EventosApos(std::int64_t n) const {
    std::lock_guard lock(mutex_);
    // The numbers always rise, even with gaps, so a binary search works: in 1, 4, 7 both n = 4 and
    // n = 5 start at 7.
    const auto inicio =
        std::upper_bound(eventos_.begin(), eventos_.end(), n,
                         [](std::int64_t valor, const EventoJob& e) { return valor < e.numero; });
    return {inicio, eventos_.end()};
}

bool TnJob::AguardarEvento(std::int64_t n, std::chrono::milliseconds limite) const {
    std::unique_lock lock(mutex_);
    // The end of the job also stops the wait, but the result still depends on the number alone:
    // false tells the reader that nothing new exists, whether by time or by the end.
    mudou_.wait_for(lock, limite, [&] { return ultimoEvento_ > n || EhEstadoFinal(estado_); });
    return ultimoEvento_ > n;
}

bool TnJob::AguardarFimOuPergunta(std::chrono::milliseconds limite) const {
    std::unique_lock lock(mutex_);
    return mudou_.wait_for(
        lock, limite, [&] { return EhEstadoFinal(estado_) || estado_ == EstadoJob::AguardandoResposta; });
}

bool TnJob::Iniciar() {
    std::lock_guard lock(mutex_);
    // The test and the change happen under the same lock, so a job cancelled while queued cannot
    // start, and of two callers only one gets true.
    if (estado_ != EstadoJob::Aguardando) return false;
    MudarEstadoTravado(EstadoJob::Executando);
    return true;
}

void TnJob::Finalizar(EstadoJob estado, nlohmann::json mensagens) {
    // Checked before anything changes, so a wrong state leaves the job as it was.
    if (!EhEstadoFinal(estado))
        throw ENError(fmt::format("Estado final inválido para o job: {}", NomeEstadoJob(estado)));
    std::lock_guard lock(mutex_);
    if (EhEstadoFinal(estado_)) return;
    mensagens_ = std::move(mensagens);
    // A question left open would still appear in Resumo and accept an answer after the end.
    pendente_.reset();
    MudarEstadoTravado(estado);
}

// The one place that sets the state after construction, so each change also reaches the stream and
// wakes the waiters.
void TnJob::MudarEstadoTravado(EstadoJob estado) {
    estado_ = estado;
    AdicionarEventoTravado(EventoEstado{estado});
}

RespostaJob TnJob::Perguntar(PerguntaJob pergunta, std::optional<std::chrono::milliseconds> limite) {
    std::unique_lock lock(mutex_);
    // A cancel that came before the question raises here, without showing the question to anyone.
    if (cancelamentoPedido_) throw EnOperacaoCancelada();
    // resposta_ is tested too: Responder clears pendente_ at once, but the answer stays there
    // until the asking thread wakes and takes it.
    if (pendente_ || resposta_) throw ENError("O job já espera a resposta de outra pergunta");
    // Taken now because the question is moved into pendente_ below, and the timeout message needs
    // it.
    const auto texto = TextoDaPergunta(pergunta);
    // The event gets a copy, and its number identifies the question. If it is 5, the change of
    // state becomes 6 and the answer must name 5.
    const auto numero = AdicionarEventoTravado(EventoPergunta{pergunta});
    pendente_ = PerguntaPendente{numero, std::move(pergunta)};
    MudarEstadoTravado(EstadoJob::AguardandoResposta);

    // The wait releases the mutex, which lets Responder and Cancelar in. With a limit, the result
    // is false only if time ran out with neither an answer nor a cancel.
    const auto chegou = [this] { return resposta_.has_value() || cancelamentoPedido_; };
    const bool respondida =
        limite ? mudou_.wait_for(lock, *limite, chegou) : (mudou_.wait(lock, chegou), true);
    // An answer that came with the cancel still counts: the work sees the cancel at its next check.
    if (resposta_) return *std::exchange(resposta_, std::nullopt);
    // No answer came, so this thread withdraws the question and restores the state, work that
    // Responder does in the other case. A late answer then finds nothing pending and is refused.
    pendente_.reset();
    MudarEstadoTravado(EstadoJob::Executando);
    if (!respondida) throw EPerguntaSemResposta(texto + " (tempo esgotado)");
    throw EnOperacaoCancelada();
}

std::optional<PerguntaPendente> TnJob::PerguntaAtual() const {
    std::lock_guard lock(mutex_);
    return pendente_;
}

void TnJob::Responder(std::int64_t numeroPergunta, RespostaJob resposta) {
    std::lock_guard lock(mutex_);
    // The number protects against an answer to an earlier question reaching the current one.
    if (!pendente_ || pendente_->numero != numeroPergunta)
        throw ENError(fmt::format("A pergunta {} não espera resposta", numeroPergunta));
    // A refused answer changes nothing: the question stays pending and can be answered again.
    if (const auto problema = ProblemaDaResposta(pendente_->pergunta, resposta); !problema.empty())
        throw ENError(fmt::format("Resposta inválida para a pergunta {}: {}", numeroPergunta, problema));
    // The event takes a copy because the original is moved to the waiting thread just below.
    AdicionarEventoTravado(EventoResposta{numeroPergunta, resposta});
    resposta_ = std::move(resposta);
    pendente_.reset();
    // Wakes the thread in Perguntar, which goes on only once this method releases the mutex.
    MudarEstadoTravado(EstadoJob::Executando);
}

void TnJob::Cancelar() {
    std::lock_guard lock(mutex_);
    if (EhEstadoFinal(estado_)) return;
    cancelamentoPedido_ = true;
    // No work is running to notice the flag, so the job ends here and Iniciar will return false.
    if (estado_ == EstadoJob::Aguardando) MudarEstadoTravado(EstadoJob::Cancelado);
    // Cancelling a started job adds no event, so without this call a thread waiting in Perguntar
    // would not notice the flag.
    mudou_.notify_all();
}

bool TnJob::CancelamentoPedido() const {
    std::lock_guard lock(mutex_);
    return cancelamentoPedido_;
}

void TnJob::AdicionarArquivo(ArquivoJob arquivo) {
    std::lock_guard lock(mutex_);
    arquivos_.push_back(std::move(arquivo));
}

std::vector<ArquivoJob> TnJob::Arquivos() const {
    std::lock_guard lock(mutex_);
    return arquivos_;
}

nlohmann::json ParaJson(const PerguntaJob& pergunta) {
    using nlohmann::json;
    return std::visit(Visitante{[](const Pergunta& p) {
                                    json j{{"tipo", "botoes"},   {"id", p.id},
                                           {"texto", p.texto},   {"dialogo", NomeTipoDialogo(p.tipo)},
                                           {"botoes", p.botoes}, {"padrao", p.padrao}};
                                    // The key is left out when there is no formatted text, so a
                                    // client must fall back to "texto".
                                    if (!p.textoHtml.empty()) j["html"] = p.textoHtml;
                                    return j;
                                },
                                [](const PerguntaTexto& p) {
                                    return json{{"tipo", "texto"},
                                                {"id", p.id},
                                                {"titulo", p.titulo},
                                                {"texto", p.texto},
                                                {"valor", p.valor}};
                                },
                                [](const PerguntaLista& p) {
                                    return json{{"tipo", "lista"},    {"id", p.id},
                                                {"titulo", p.titulo}, {"texto", p.texto},
                                                {"opcoes", p.opcoes}, {"padrao", p.padrao}};
                                },
                                [](const PerguntaArquivo& p) {
                                    return json{{"tipo", "arquivo"},
                                                {"id", p.id},
                                                {"modo", p.modo == ModoArquivo::Abrir ? "abrir" : "salvar"},
                                                {"filtro", p.filtro}};
                                }},
                      pergunta);
}

nlohmann::json ParaJson(const RespostaJob& resposta) {
    // Giving up becomes null. An index and a text share the generic lambda and become a number and
    // a string.
    return std::visit(Visitante{[](std::monostate) { return nlohmann::json(nullptr); },
                                [](const auto& valor) { return nlohmann::json(valor); }},
                      resposta);
}

nlohmann::json ParaJson(const EventoJob& evento) {
    using nlohmann::json;
    auto j = std::visit(
        Visitante{
            [](const EventoProgresso& e) {
                return json{
                    {"tipo", "progresso"}, {"posicao", e.posicao}, {"total", e.total}, {"texto", e.texto}};
            },
            [](const EventoParcial& e) {
                return json{
                    {"tipo", "parcial"}, {"posicao", e.posicao}, {"total", e.total}, {"texto", e.texto}};
            },
            [](const EventoMostrado& e) {
                return json{{"tipo", "mensagem"}, {"dialogo", NomeTipoDialogo(e.tipo)}, {"texto", e.texto}};
            },
            [](const EventoMemo& e) {
                return json{{"tipo", "memo"}, {"titulo", e.titulo}, {"texto", e.texto}};
            },
            [](const EventoAvisoConfig& e) {
                auto parametros = json::array();
                for (const auto& [nome, valor] : e.aviso.parametros)
                    parametros.push_back({{"nome", nome}, {"valor", valor}});
                return json{{"tipo", "avisoConfig"},
                            {"texto", e.aviso.texto},
                            {"classe", e.aviso.classe},
                            {"parametros", parametros}};
            },
            [](const EventoPergunta& e) {
                // Here "pergunta" holds the whole question, while in an answer event the same key
                // holds only the number of the question's event.
                return json{{"tipo", "pergunta"}, {"pergunta", ParaJson(e.pergunta)}};
            },
            [](const EventoResposta& e) {
                return json{
                    {"tipo", "resposta"}, {"pergunta", e.pergunta}, {"resposta", ParaJson(e.resposta)}};
            },
            [](const EventoEstado& e) {
                return json{{"tipo", "estado"}, {"estado", NomeEstadoJob(e.estado)}};
            }},
        evento.dados);
    // Added once after the visit, so every kind of event carries it.
    j["numero"] = evento.numero;
    return j;
}

nlohmann::json ParaJson(const ResumoJob& resumo) {
    using nlohmann::json;
    json j{{"id", resumo.id},
           {"classe", resumo.classe},
           {"usuario", resumo.usuario},
           {"estado", NomeEstadoJob(resumo.estado)},
           {"ultimoEvento", resumo.ultimoEvento},
           {"mensagens", resumo.mensagens}};
    // The key is present even with no question waiting, as null. The number goes along because
    // Responder requires it.
    j["pergunta"] = resumo.pergunta ? json{{"numero", resumo.pergunta->numero},
                                           {"pergunta", ParaJson(resumo.pergunta->pergunta)}}
                                    : json(nullptr);
    auto arquivos = json::array();
    // Only the name and the content type go out; the path on disk stays in the server.
    for (const auto& a : resumo.arquivos)
        arquivos.push_back({{"nome", a.nome}, {"tipoConteudo", a.tipoConteudo}});
    j["arquivos"] = arquivos;
    return j;
}

} // namespace fw
