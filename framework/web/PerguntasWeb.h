#pragma once
// Questions asked while a request runs. Nobody can wait for an answer inside a request, so the operation
// runs with the answers the client sent ("respostas": {"ID": button}); a question without one ends the call
// with 409 {"message", "question": {...}}, and the client asks the user and sends the call again with it.
// A text to type comes as {"id", "tipo": "texto", "titulo", "texto", "valor"} and is answered with the text;
// a pick from a list as {"id", "tipo": "lista", "titulo", "texto", "opcoes", "padrao"}, answered with the
// item's index.

#include "framework/messages/Dialogos.h"
#include "framework/web/TiposWeb.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace fw::web {

// Batch answers that remember the question left without one.
class DialogosWeb : public DialogosLote {
public:
    using DialogosLote::DialogosLote;
    int Perguntar(const Pergunta& pergunta) override;
    std::optional<std::string> PerguntarTexto(const PerguntaTexto& pergunta) override;
    std::optional<int> Escolher(const PerguntaLista& pergunta) override;
    const std::optional<Pergunta>& SemResposta() const { return semResposta_; }
    // A text to type, left without an answer.
    const std::optional<PerguntaTexto>& TextoSemResposta() const { return textoSemResposta_; }
    // A pick from a list, left without an answer.
    const std::optional<PerguntaLista>& ListaSemResposta() const { return listaSemResposta_; }

protected:
    // The browser shows a notice as a question with its one button.
    bool MostraAvisoSemResposta() const override { return false; }

private:
    std::optional<Pergunta> semResposta_;
    std::optional<PerguntaTexto> textoSemResposta_;
    std::optional<PerguntaLista> listaSemResposta_;
};

// The body's "respostas" object: {"ID": index or button text}. Raises EWeb 400 on another shape.
std::map<std::string, std::string> RespostasDoCorpo(const nlohmann::json& corpo);

// {"id", "texto", "tipo", "botoes", "padrao"} (and "textoHtml" when the question came formatted).
nlohmann::json PerguntaParaJson(const Pergunta& pergunta);

// Runs the operation with the session's dialogs swapped for the body's answers, and puts the previous ones
// back (also on error). An unanswered question becomes 409 {"message", "question"}; the texts shown during
// the operation go to "mensagens" of a JSON object answer.
RespostaWeb ComPerguntas(Sessao& sessao, const nlohmann::json& corpo,
                         const std::function<RespostaWeb()>& operacao);

} // namespace fw::web
