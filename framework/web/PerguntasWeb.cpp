/*
 * Lets an operation ask questions although the request cannot pause for the user. ComPerguntas
 * turns the body's answers into a DialogosWeb and installs it in the session while the operation
 * runs. When a question has no answer, DialogosWeb keeps a copy and lets the exception pass, and
 * ComPerguntas builds the 409 from that copy.
 */
#include "framework/web/PerguntasWeb.h"

#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace fw::web {
namespace {

// Puts the session's dialogs back however the operation ends.
class TrocaDialogos {
public:
    // The raw pointer is taken before the move because dialogos_ is declared before anteriores_;
    // swapping those two fields would make it null.
    TrocaDialogos(Sessao& sessao, std::unique_ptr<DialogosWeb> dialogos)
        : sessao_(sessao), dialogos_(dialogos.get()),
          anteriores_(sessao.TrocarDialogos(std::move(dialogos))) {}
    ~TrocaDialogos() { sessao_.TrocarDialogos(std::move(anteriores_)); }
    TrocaDialogos(const TrocaDialogos&) = delete;
    TrocaDialogos& operator=(const TrocaDialogos&) = delete;
    DialogosWeb& Dialogos() const { return *dialogos_; }

private:
    Sessao& sessao_;
    DialogosWeb* dialogos_;
    std::unique_ptr<IDialogos> anteriores_;
};

} // namespace

// The question is copied because the caller's object may be gone once the exception has unwound
// the operation, and ComPerguntas reads it only after that.
int DialogosWeb::Perguntar(const Pergunta& pergunta) {
    try {
        return DialogosLote::Perguntar(pergunta);
    } catch (const EPerguntaSemResposta&) {
        semResposta_ = pergunta;
        throw;
    }
}

std::optional<std::string> DialogosWeb::PerguntarTexto(const PerguntaTexto& pergunta) {
    try {
        return DialogosLote::PerguntarTexto(pergunta);
    } catch (const EPerguntaSemResposta&) {
        textoSemResposta_ = pergunta;
        throw;
    }
}

std::optional<int> DialogosWeb::Escolher(const PerguntaLista& pergunta) {
    try {
        return DialogosLote::Escolher(pergunta);
    } catch (const EPerguntaSemResposta&) {
        listaSemResposta_ = pergunta;
        throw;
    }
}

std::map<std::string, std::string> RespostasDoCorpo(const nlohmann::json& corpo) {
    std::map<std::string, std::string> respostas;
    // A body that is not an object, or has no "respostas", means no answers yet, as in a first
    // call, and is not an error.
    if (!corpo.is_object()) return respostas;
    const auto it = corpo.find("respostas");
    if (it == corpo.end() || it->is_null()) return respostas;
    if (!it->is_object()) throw EWeb(400, "\"respostas\" deve ser um objeto {\"ID\": botão}");
    for (const auto& [id, valor] : it->items()) {
        // An index is kept as text, 1 as "1", so both forms of answer share one map; 1.5 or true
        // is refused.
        if (valor.is_number_integer())
            respostas[id] = std::to_string(valor.get<std::int64_t>());
        else if (valor.is_string())
            respostas[id] = valor.get<std::string>();
        else
            throw EWeb(400, fmt::format("A resposta de \"{}\" deve ser o índice ou o texto do botão", id));
    }
    return respostas;
}

nlohmann::json PerguntaParaJson(const Pergunta& pergunta) {
    nlohmann::json json{{"id", pergunta.id},
                        {"texto", pergunta.texto},
                        {"tipo", NomeTipoDialogo(pergunta.tipo)},
                        {"botoes", pergunta.botoes},
                        {"padrao", pergunta.padrao}};
    if (!pergunta.textoHtml.empty()) json["textoHtml"] = pergunta.textoHtml;
    return json;
}

RespostaWeb ComPerguntas(Sessao& sessao, const nlohmann::json& corpo,
                         const std::function<RespostaWeb()>& operacao) {
    // The answers are parsed before the swap, so a malformed body raises its 400 with the
    // session's dialogs untouched. The guard stands outside the try so that the handler can still
    // read the question kept.
    TrocaDialogos troca(sessao, std::make_unique<DialogosWeb>(RespostasDoCorpo(corpo)));
    try {
        // The operation starts from the beginning on each repeated call, so whatever it does
        // before an unanswered question must bear being run again.
        auto resposta = operacao();
        const auto& mostradas = troca.Dialogos().Mostradas();
        // An answer that is not a JSON object has no place for the texts shown, and goes out
        // without them.
        if (!mostradas.empty() && resposta.json.is_object()) resposta.json["mensagens"] = mostradas;
        return resposta;
    } catch (const EPerguntaSemResposta& e) {
        if (const auto& texto = troca.Dialogos().TextoSemResposta()) {
            // Answered with the text typed; cancelling is not calling again.
            const nlohmann::json pergunta{{"id", texto->id},
                                          {"tipo", "texto"},
                                          {"titulo", texto->titulo},
                                          {"texto", texto->texto},
                                          {"valor", texto->valor},
                                          {"botoes", {"OK", "Cancelar"}},
                                          {"padrao", 0}};
            return RespostaWeb::Json({{"message", e.what()}, {"question", pergunta}}, 409);
        }
        // A negative padrao is sent as 0, which points the client at the first option.
        if (const auto& lista = troca.Dialogos().ListaSemResposta()) {
            // Answered with the item's index; cancelling is not calling again.
            const nlohmann::json pergunta{{"id", lista->id},
                                          {"tipo", "lista"},
                                          {"titulo", lista->titulo},
                                          {"texto", lista->texto},
                                          {"opcoes", lista->opcoes},
                                          {"botoes", {"OK", "Cancelar"}},
                                          {"padrao", std::max(lista->padrao, 0)}};
            return RespostaWeb::Json({{"message", e.what()}, {"question", pergunta}}, 409);
        }
        const auto& pergunta = troca.Dialogos().SemResposta();
        // No question was kept, so there is nothing to ask the client: the exception goes on to
        // the caller, and the guard still restores the dialogs.
        if (!pergunta) throw;
        return RespostaWeb::Json({{"message", e.what()}, {"question", PerguntaParaJson(*pergunta)}}, 409);
    }
}

} // namespace fw::web
