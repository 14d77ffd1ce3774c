/*
 * Implements the ways of answering a question without a screen, plus the defaults they share.
 * Notices are recorded by DialogosRegistrados, the base of the scripted, batch and engine
 * variants. The scripted one consumes queued answers, the batch one looks answers up by question
 * id and can reuse them, and the engine one refuses. Answers that pick a button or item must pass
 * IndiceValido before they reach the caller, and the batch variant first turns a caption or number
 * into an index through ResolverItem.
 */
#include "framework/messages/Dialogos.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace fw {

// An empty list has no valid index, not even 0. The sign is tested before the cast to unsigned.
bool IndiceValido(const std::vector<std::string>& itens, int indice) {
    return indice >= 0 && static_cast<std::size_t>(indice) < itens.size();
}

std::string_view NomeTipoDialogo(TipoDialogo tipo) {
    switch (tipo) {
    case TipoDialogo::Confirmacao:
        return "confirmacao";
    case TipoDialogo::Aviso:
        return "aviso";
    case TipoDialogo::Erro:
        return "erro";
    case TipoDialogo::Informacao:
        return "informacao";
    }
    return "informacao";
}

namespace {

std::string SemResposta(std::string_view id, std::string_view texto) {
    return fmt::format("Pergunta sem resposta: {}: {}", id, texto);
}

// The item named by caption (any case) or by its index; nullopt when neither.
std::optional<int> ResolverItem(const std::vector<std::string>& itens, const std::string& resposta) {
    // Captions are tried before numbers, so with the options "10", "0" the answer "0" picks index
    // 1, the item captioned "0", and not index 0. With equal captions the first wins.
    const auto alvo = MaiusculaBR(resposta);
    for (std::size_t i = 0; i < itens.size(); ++i)
        if (MaiusculaBR(itens[i]) == alvo) return static_cast<int>(i);
    int indice = -1;
    const auto* fim = resposta.data() + resposta.size();
    const auto [ptr, ec] = std::from_chars(resposta.data(), fim, indice);
    // The number must take up the whole answer: "1" is accepted, while "1x", " 1" and an empty
    // string are not. "-1" parses but fails the range check.
    if (ec == std::errc() && ptr == fim && IndiceValido(itens, indice)) return indice;
    return std::nullopt;
}

std::string Inesperada(std::string_view id, std::string_view texto) {
    return fmt::format("Pergunta inesperada: {}: {}", id, texto);
}

// The first queued answer for the question (by id, or by text when it has no id), taken out of the queue.
template <class Fila>
auto TirarResposta(Fila& fila, const std::string& id, const std::string& texto)
    -> std::optional<decltype(fila.front().valor)> {
    // Taking the first match lets one key be queued several times: answers 0 and then 1 for the
    // same id serve the first and second asking. Questions without an id need the exact text.
    const auto it = std::find_if(fila.begin(), fila.end(), [&](const auto& r) {
        return id.empty() ? r.chave == texto : MesmoTexto(r.chave, id);
    });
    // For texts, items and files the stored value is itself optional, so two empties differ: the
    // outer nullopt means nothing was queued, an inner one means the user gives up.
    if (it == fila.end()) return std::nullopt;
    // The value is moved out before erase destroys the element that holds it.
    auto valor = std::move(it->valor);
    fila.erase(it);
    return valor;
}

} // namespace

std::string MensagemSemResposta(const Pergunta& pergunta) {
    return SemResposta(pergunta.id, pergunta.texto);
}

std::string MensagemSemResposta(const PerguntaTexto& pergunta) {
    return SemResposta(pergunta.id, pergunta.texto);
}

std::string MensagemSemResposta(const PerguntaLista& pergunta) {
    return SemResposta(pergunta.id, pergunta.texto);
}

// A file question has no text of its own, so one is composed from mode and filter, such as
// "arquivo para abrir (Planilhas|*.xlsx)".
std::string MensagemSemResposta(const PerguntaArquivo& pergunta) {
    const auto* acao = pergunta.modo == ModoArquivo::Abrir ? "abrir" : "salvar";
    return SemResposta(pergunta.id, fmt::format("arquivo para {} ({})", acao, pergunta.filtro));
}

std::optional<std::string> IDialogos::PerguntarTexto(const PerguntaTexto& pergunta) {
    throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
}

std::optional<int> IDialogos::Escolher(const PerguntaLista& pergunta) {
    throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
}

std::optional<std::filesystem::path> IDialogos::EscolherArquivo(const PerguntaArquivo& pergunta) {
    throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
}

// Drops the title and goes through the virtual Mostrar, so a class that only implements Mostrar
// still receives the memo's text.
void IDialogos::MostrarMemo(const std::string&, const std::string& texto) {
    Mostrar(texto, TipoDialogo::Informacao);
}

void IDialogos::MostrarAvisoConfig(const AvisoConfig& aviso) {
    Mostrar(aviso.texto, TipoDialogo::Aviso);
}

void DialogosRegistrados::Mostrar(const std::string& texto, TipoDialogo) {
    mostradas_.push_back(texto);
}

// Keeps the whole notice, since Mostrar alone would lose classe and parametros; the text still
// joins mostradas_ in order with the other notices.
void DialogosRegistrados::MostrarAvisoConfig(const AvisoConfig& aviso) {
    avisosConfig_.push_back(aviso);
    Mostrar(aviso.texto, TipoDialogo::Aviso);
}

void DialogosRoteirizados::Responder(std::string idOuTexto, int botao) {
    botoes_.push_back({std::move(idOuTexto), botao});
}

void DialogosRoteirizados::ResponderTexto(std::string idOuTexto, std::optional<std::string> valor) {
    textos_.push_back({std::move(idOuTexto), std::move(valor)});
}

void DialogosRoteirizados::ResponderLista(std::string idOuTexto, std::optional<int> indice) {
    itens_.push_back({std::move(idOuTexto), indice});
}

void DialogosRoteirizados::ResponderArquivo(std::string idOuFiltro,
                                            std::optional<std::filesystem::path> arquivo) {
    arquivos_.push_back({std::move(idOuFiltro), std::move(arquivo)});
}

// Records the question before looking for an answer, so one that ends in an exception still
// appears in Feitas. The answer leaves the queue before its range is checked, so an invalid one is
// used up as well.
int DialogosRoteirizados::Perguntar(const Pergunta& pergunta) {
    feitas_.push_back(pergunta);
    const auto botao = TirarResposta(botoes_, pergunta.id, pergunta.texto);
    if (!botao) throw ENError(Inesperada(pergunta.id, pergunta.texto));
    if (!IndiceValido(pergunta.botoes, *botao))
        throw ENError(fmt::format("Resposta roteirizada {} fora dos botões da pergunta {}: {}", *botao,
                                  pergunta.id, pergunta.texto));
    return *botao;
}

std::optional<std::string> DialogosRoteirizados::PerguntarTexto(const PerguntaTexto& pergunta) {
    auto valor = TirarResposta(textos_, pergunta.id, pergunta.texto);
    if (!valor) throw ENError(Inesperada(pergunta.id, pergunta.texto));
    // Unwraps only the outer optional, so a queued nullopt reaches the caller as the user giving
    // up.
    return std::move(*valor);
}

std::optional<int> DialogosRoteirizados::Escolher(const PerguntaLista& pergunta) {
    const auto indice = TirarResposta(itens_, pergunta.id, pergunta.texto);
    if (!indice) throw ENError(Inesperada(pergunta.id, pergunta.texto));
    // Giving up is tested first: an empty inner optional has no index to check and is returned as
    // it is.
    if (*indice && !IndiceValido(pergunta.opcoes, **indice))
        throw ENError(fmt::format("Resposta roteirizada {} fora dos itens da pergunta {}: {}", **indice,
                                  pergunta.id, pergunta.texto));
    return *indice;
}

std::optional<std::filesystem::path> DialogosRoteirizados::EscolherArquivo(const PerguntaArquivo& pergunta) {
    // The filter takes the place of the text as the key when the question has no id.
    auto arquivo = TirarResposta(arquivos_, pergunta.id, pergunta.filtro);
    if (!arquivo) throw ENError(Inesperada(pergunta.id, pergunta.filtro));
    return std::move(*arquivo);
}

DialogosLote::DialogosLote(std::map<std::string, std::string> respostas) : respostas_(std::move(respostas)) {}

// Searches linearly because the map orders its keys by case while ids are matched without it; if
// two keys differ only in case, the first in map order wins. The pointer refers into respostas_,
// which stays unchanged after construction. A question without an id can't be answered.
const std::string* DialogosLote::RespostaDe(const std::string& id) const {
    if (id.empty()) return nullptr;
    const auto it = std::find_if(respostas_.begin(), respostas_.end(),
                                 [&id](const auto& par) { return MesmoTexto(par.first, id); });
    return it == respostas_.end() ? nullptr : &it->second;
}

int DialogosLote::Perguntar(const Pergunta& pergunta) {
    const auto* resposta = RespostaDe(pergunta.id);
    // Applies only when no answer was given. An answer to a single-button notice is still resolved
    // below, and raises if it names neither the button nor index 0.
    if (!resposta && pergunta.botoes.size() == 1 && MostraAvisoSemResposta()) {
        Mostrar(pergunta.texto, pergunta.tipo);
        return 0;
    }
    if (!resposta) throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
    if (const auto botao = ResolverItem(pergunta.botoes, *resposta)) return *botao;
    throw EPerguntaSemResposta(
        fmt::format("{} (a resposta \"{}\" não é um dos botões)", MensagemSemResposta(pergunta), *resposta));
}

// An empty answer is a valid text here, unlike in EscolherArquivo, where it counts as no answer.
// Batch questions don't return nullopt: they give a value or raise.
std::optional<std::string> DialogosLote::PerguntarTexto(const PerguntaTexto& pergunta) {
    const auto* resposta = RespostaDe(pergunta.id);
    if (!resposta) throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
    return *resposta;
}

std::optional<int> DialogosLote::Escolher(const PerguntaLista& pergunta) {
    const auto* resposta = RespostaDe(pergunta.id);
    if (!resposta) throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
    if (const auto item = ResolverItem(pergunta.opcoes, *resposta)) return *item;
    throw EPerguntaSemResposta(
        fmt::format("{} (a resposta \"{}\" não é um dos itens)", MensagemSemResposta(pergunta), *resposta));
}

std::optional<std::filesystem::path> DialogosLote::EscolherArquivo(const PerguntaArquivo& pergunta) {
    const auto* resposta = RespostaDe(pergunta.id);
    if (!resposta || resposta->empty()) throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
    return CaminhoNaPastaDados(*resposta);
}

// Only the button question needs an override, being pure virtual in IDialogos; the other kinds
// already raise through the defaults there.
int DialogosMotor::Perguntar(const Pergunta& pergunta) {
    throw EPerguntaSemResposta(MensagemSemResposta(pergunta));
}

} // namespace fw
