#include "framework/messages/Dialogos.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <optional>

namespace fw {

namespace {

std::string SemResposta(const Pergunta& p) {
    return fmt::format("Pergunta sem resposta: {}: {}", p.id, p.texto);
}

bool BotaoValido(const Pergunta& p, int botao) {
    return botao >= 0 && static_cast<std::size_t>(botao) < p.botoes.size();
}

// The button named by caption (any case) or by its index; nullopt when neither.
std::optional<int> ResolverBotao(const Pergunta& p, const std::string& resposta) {
    const auto alvo = MaiusculaBR(resposta);
    for (std::size_t i = 0; i < p.botoes.size(); ++i)
        if (MaiusculaBR(p.botoes[i]) == alvo) return static_cast<int>(i);
    int indice = -1;
    const auto* fim = resposta.data() + resposta.size();
    const auto [ptr, ec] = std::from_chars(resposta.data(), fim, indice);
    if (ec == std::errc() && ptr == fim && BotaoValido(p, indice)) return indice;
    return std::nullopt;
}

} // namespace

void DialogosRegistrados::Mostrar(const std::string& texto, TipoDialogo) {
    mostradas_.push_back(texto);
}

void DialogosRoteirizados::Responder(std::string idOuTexto, int botao) {
    respostas_.push_back(Resposta{std::move(idOuTexto), botao});
}

int DialogosRoteirizados::Perguntar(const Pergunta& pergunta) {
    feitas_.push_back(pergunta);
    const auto casa = [&pergunta](const Resposta& r) {
        return pergunta.id.empty() ? r.chave == pergunta.texto : MesmoTexto(r.chave, pergunta.id);
    };
    const auto it = std::find_if(respostas_.begin(), respostas_.end(), casa);
    if (it == respostas_.end())
        throw ENError(fmt::format("Pergunta inesperada: {}: {}", pergunta.id, pergunta.texto));
    const int botao = it->botao;
    respostas_.erase(it);
    if (!BotaoValido(pergunta, botao))
        throw ENError(fmt::format("Resposta roteirizada {} fora dos botões da pergunta {}: {}", botao,
                                  pergunta.id, pergunta.texto));
    return botao;
}

DialogosLote::DialogosLote(std::map<std::string, std::string> respostas) : respostas_(std::move(respostas)) {}

int DialogosLote::Perguntar(const Pergunta& pergunta) {
    const auto it = std::find_if(respostas_.begin(), respostas_.end(), [&pergunta](const auto& par) {
        return !pergunta.id.empty() && MesmoTexto(par.first, pergunta.id);
    });
    if (it == respostas_.end()) throw EPerguntaSemResposta(SemResposta(pergunta));
    if (const auto botao = ResolverBotao(pergunta, it->second)) return *botao;
    throw EPerguntaSemResposta(
        fmt::format("{} (a resposta \"{}\" não é um dos botões)", SemResposta(pergunta), it->second));
}

int DialogosMotor::Perguntar(const Pergunta& pergunta) {
    throw EPerguntaSemResposta(SemResposta(pergunta));
}

} // namespace fw
