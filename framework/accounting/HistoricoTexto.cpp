/*
 * Walks a text once, left to right, as literal runs and bracketed placeholders, and on that split
 * fills placeholders from the entry, removes them, or joins a description with its complement.
 * Text put in place of a placeholder is not scanned again in the same call. MontarHist gives a
 * piece to whatever bracketed word it meets, so dictionary placeholders must be filled or removed
 * before it runs, or they use up pieces meant for others.
 */
#include "framework/accounting/HistoricoTexto.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <fmt/format.h>
#include <vector>

namespace fw {
namespace {

// Calls f(text, isTag) for each run of literal text and each "[...]" in order. A "[" without a "]" after
// it starts the last literal run.
template <class F> void ParaCadaTrecho(std::string_view s, F&& f) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const auto abre = s.find('[', pos);
        const auto fecha = abre == std::string_view::npos ? abre : s.find(']', abre);
        // Covers both no "[" and an unclosed one, since fecha takes npos from abre: "NF [12" goes
        // out whole as one literal run.
        if (fecha == std::string_view::npos) {
            f(s.substr(pos), false);
            return;
        }
        if (abre > pos) f(s.substr(pos, abre - pos), false);
        f(s.substr(abre, fecha - abre + 1), true);
        pos = fecha + 1;
    }
}

bool TemTag(std::string_view s) {
    const auto abre = s.find('[');
    return abre != std::string_view::npos && s.find(']', abre) != std::string_view::npos;
}

// "A|B|" is two pieces: a final "|" closes the last one.
std::vector<std::string> Pecas(std::string_view complemento) {
    auto pecas = StrToStrArray(complemento, "|");
    // The split of "123|Aço Forte|" ends in an empty item, which is not a piece.
    if (complemento.ends_with('|')) pecas.pop_back();
    return pecas;
}

std::string MesAno(Data d) {
    return fmt::format("{:02}/{:04}", d.Mes(), d.Ano());
}

} // namespace

bool EhTagDicHistorico(std::string_view tag) {
    return std::any_of(kTagsDicHistorico.begin(), kTagsDicHistorico.end(),
                       [&](std::string_view t) { return MesmoTexto(t, tag); });
}

std::optional<std::string> ValorTagDicHistorico(std::string_view tag, const DadosDicHistorico& dados) {
    const auto texto = [&](const std::optional<std::string>& descr,
                           std::string (*caixa)(std::string_view)) -> std::optional<std::string> {
        if (!descr) return std::nullopt;
        return caixa ? caixa(*descr) : *descr;
    };
    if (MesmoTexto(tag, kDicTextoContaCred)) return texto(dados.descrContaCred, nullptr);
    if (MesmoTexto(tag, kDicTextoContaCredLower)) return texto(dados.descrContaCred, MinusculaBR);
    if (MesmoTexto(tag, kDicTextoContaCredUpper)) return texto(dados.descrContaCred, MaiusculaBR);
    if (MesmoTexto(tag, kDicTextoContaDeb)) return texto(dados.descrContaDeb, nullptr);
    if (MesmoTexto(tag, kDicTextoContaDebLower)) return texto(dados.descrContaDeb, MinusculaBR);
    if (MesmoTexto(tag, kDicTextoContaDebUpper)) return texto(dados.descrContaDeb, MaiusculaBR);
    // The month placeholders read the date, so a missing or null one must stop here.
    if (!dados.dataLcto || dados.dataLcto->IsNull()) return std::nullopt;
    if (MesmoTexto(tag, kDicDataMesAnoAnterior)) return MesAno(dados.dataLcto->IncMonth(-1));
    if (MesmoTexto(tag, kDicDataMesAnoAtual)) return MesAno(*dados.dataLcto);
    return std::nullopt;
}

std::string MontarHist(std::string_view descricao, std::string_view complemento) {
    if (!TemTag(descricao)) return Trim(std::string(descricao) + " " + std::string(complemento));
    const auto pecas = Pecas(complemento);
    std::size_t proxima = 0;
    std::string r;
    ParaCadaTrecho(descricao, [&](std::string_view trecho, bool tag) {
        if (!tag)
            r += trecho;
        else if (proxima < pecas.size())
            r += pecas[proxima++];
    });
    // An empty piece still uses up its placeholder above; left over, it would only add a blank.
    for (; proxima < pecas.size(); ++proxima)
        if (!pecas[proxima].empty()) r += " " + pecas[proxima];
    return Trim(r);
}

std::string SubstituirDic(std::string_view texto, const DadosDicHistorico& dados) {
    std::string r;
    ParaCadaTrecho(texto, [&](std::string_view trecho, bool tag) {
        const auto valor = tag ? ValorTagDicHistorico(trecho, dados) : std::nullopt;
        r += valor ? std::string_view(*valor) : trecho;
    });
    return r;
}

std::string RemoveDicionarioHistorico(std::string_view texto) {
    std::string r;
    bool pularBrancos = false;
    ParaCadaTrecho(texto, [&](std::string_view trecho, bool tag) {
        if (tag && EhTagDicHistorico(trecho)) {
            // Blanks after the placeholder are dropped only when one already stands before it or
            // nothing does: "a [DICDATAMESANOATUAL] b" gives "a b", while in
            // "a[DICDATAMESANOATUAL] b" the blank after it is the only separator and stays.
            pularBrancos = r.empty() || r.back() == ' ';
            return;
        }
        // A run of blanks alone has no other character, so min cuts it to empty and the skipping
        // goes on into the next run.
        if (pularBrancos) trecho.remove_prefix(std::min(trecho.find_first_not_of(' '), trecho.size()));
        pularBrancos = pularBrancos && trecho.empty();
        r += trecho;
    });
    return Trim(r);
}

} // namespace fw
