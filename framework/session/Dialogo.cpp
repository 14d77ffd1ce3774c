/*
 * Gives program code plain functions for messages, questions, text input, lists and file choice,
 * and passes each call to the dialogs of the current session. The session is looked up on every
 * call and nothing is kept here. Functions that ask return the answer, while those that only show
 * return nothing.
 */
#include "framework/session/Dialogo.h"

#include "framework/messages/Excecoes.h"
#include "framework/messages/HtmlMensagem.h"
#include "framework/session/Sessao.h"

namespace fw {

int nMessageDlg(const std::string& texto, TipoDialogo tipo, std::vector<std::string> botoes, std::string id) {
    Pergunta pergunta;
    pergunta.id = std::move(id);
    pergunta.texto = texto;
    pergunta.tipo = tipo;
    pergunta.botoes = std::move(botoes);
    return SessaoAtual().Dialogos().Perguntar(pergunta);
}

void nShowMessage(const std::string& texto) {
    SessaoAtual().Dialogos().Mostrar(texto, TipoDialogo::Informacao);
}

void nShowException(const std::exception& erro) {
    // EAbort ends an operation silently, so it and classes derived from it show no message.
    if (dynamic_cast<const EAbort*>(&erro)) return;
    SessaoAtual().Dialogos().Mostrar(erro.what(), TipoDialogo::Erro);
}

bool nInputQuery(const std::string& titulo, const std::string& texto, std::string& valor, std::string id) {
    // The current valor goes along with the question. It is replaced only when an answer comes
    // back; without one the caller's text stays as it was and the result is false.
    auto resposta =
        SessaoAtual().Dialogos().PerguntarTexto(PerguntaTexto{std::move(id), titulo, texto, valor});
    if (!resposta) return false;
    valor = std::move(*resposta);
    return true;
}

bool nInputQueryListBox(const std::string& titulo, const std::string& texto, std::vector<std::string> opcoes,
                        int& escolhido, std::string id) {
    // escolhido is sent as the current choice and, as in nInputQuery, changes only when there is
    // an answer.
    const auto resposta = SessaoAtual().Dialogos().Escolher(
        PerguntaLista{std::move(id), titulo, texto, std::move(opcoes), escolhido});
    if (!resposta) return false;
    escolhido = *resposta;
    return true;
}

void ShowDialogMemo(const std::string& titulo, const std::string& texto) {
    SessaoAtual().Dialogos().MostrarMemo(titulo, texto);
}

void nShowMessageConfig(const std::string& texto, std::string classe,
                        std::vector<std::pair<std::string, std::string>> parametros) {
    SessaoAtual().Dialogos().MostrarAvisoConfig(AvisoConfig{texto, std::move(classe), std::move(parametros)});
}

int nMessageDlgPosHelp(const std::string& texto, TipoDialogo tipo, std::vector<std::string> botoes,
                       std::string id) {
    // Unlike nMessageDlg, the text is first formatted into a plain and an HTML form, and the
    // question carries both.
    auto formatado = FormatarHtmlMensagem(texto);
    Pergunta pergunta;
    pergunta.id = std::move(id);
    pergunta.texto = std::move(formatado.plano);
    pergunta.textoHtml = std::move(formatado.html);
    pergunta.tipo = tipo;
    pergunta.botoes = std::move(botoes);
    return SessaoAtual().Dialogos().Perguntar(pergunta);
}

std::optional<std::filesystem::path> SelecionarArquivo(ModoArquivo modo, std::string filtro, std::string id) {
    return SessaoAtual().Dialogos().EscolherArquivo(PerguntaArquivo{std::move(id), modo, std::move(filtro)});
}

} // namespace fw
