/*
 * Turns a flat list of lines and calculation items into tree levels in two passes. The first
 * settles one parent per line, taking the calculation items before the classification prefixes.
 * The second climbs from each line to an ancestor whose level is known and assigns levels on the
 * way back down, editing the parent map where it finds a loop. A separate helper composes the
 * classification of a child line.
 */
#include "framework/accounting/NiveisContaDRE.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <optional>
#include <set>

namespace fw {
namespace {

using PaisNivelDRE = std::map<std::int64_t, std::optional<std::int64_t>>;

// The parent of every line, before levels are counted.
PaisNivelDRE PaisContaDRE(const std::vector<LinhaNivelDRE>& linhas, const std::vector<ItemNivelDRE>& itens) {
    // On a repeated account or classification, emplace keeps the first line given.
    std::map<std::int64_t, const LinhaNivelDRE*> porConta;
    std::map<std::string, std::int64_t> porClassificacao;
    for (const auto& l : linhas) {
        porConta.emplace(l.conta, &l);
        porClassificacao.emplace(l.classificacao, l.conta);
    }
    PaisNivelDRE pais;
    for (const auto& item : itens) {
        if (item.conta == item.contaCalculo || !porConta.contains(item.conta) ||
            !porConta.contains(item.contaCalculo))
            continue;
        auto& pai = pais[item.contaCalculo];
        // The comparison is between texts, so "10" sorts before "2".
        if (!pai || porConta[item.conta]->classificacao < porConta[*pai]->classificacao) pai = item.conta;
    }
    for (const auto& l : linhas) {
        if (pais[l.conta]) continue;
        // Shortens the classification step by step: "3.1.2" tries "3.1", then "3", and stops at
        // the first that exists.
        for (auto c = RetirarUltimoNivelClassificacao(l.classificacao); !c.empty();
             c = RetirarUltimoNivelClassificacao(c))
            if (const auto it = porClassificacao.find(c);
                it != porClassificacao.end() && it->second != l.conta) {
                pais[l.conta] = it->second;
                break;
            }
    }
    return pais;
}

} // namespace

std::map<std::int64_t, NivelContaDRE> GerarNiveisContaDRE(const std::vector<LinhaNivelDRE>& linhas,
                                                          const std::vector<ItemNivelDRE>& itens) {
    auto pais = PaisContaDRE(linhas, itens);
    std::map<std::int64_t, std::string> classificacoes;
    for (const auto& l : linhas)
        classificacoes.emplace(l.conta, l.classificacao);
    std::map<std::int64_t, NivelContaDRE> niveis;
    // Walks up to a line already counted (or the top) and counts down again.
    for (const auto& l : linhas) {
        std::vector<std::int64_t> caminho{l.conta};
        std::set<std::int64_t> vistos{l.conta};
        while (!niveis.contains(caminho.back())) {
            const auto pai = pais[caminho.back()];
            if (!pai) break;
            // With A under B and B under A, starting at A clears B's parent: B gets level 1 and A
            // level 2.
            if (!vistos.insert(*pai).second) {
                pais[caminho.back()].reset();
                break;
            }
            caminho.push_back(*pai);
        }
        // Runs from the top down, so the parent's level is already stored when at() asks for it.
        for (auto it = caminho.rbegin(); it != caminho.rend(); ++it) {
            if (niveis.contains(*it)) continue;
            NivelContaDRE nivel;
            if (const auto pai = pais[*it]) {
                nivel.nivelSuperior = niveis.at(*pai).nivel;
                nivel.nivel = nivel.nivelSuperior + 1;
                nivel.classificacaoPai = classificacoes.at(*pai);
            }
            niveis.emplace(*it, std::move(nivel));
        }
    }
    return niveis;
}

std::string ClassificacaoAnaliticaDRE(const std::string& mascara, const std::string& classificacao) {
    const auto segmentos = StrToStrArray(mascara, ".");
    // The count of segments is also the zero-based index of the next one: "1.2" under "9.9.999"
    // takes "999" and gives "1.2.001".
    const auto n = ContarQtdeChar(classificacao, '.') + 1;
    auto segmento = n < segmentos.size() ? segmentos[n] : std::string("000");
    std::replace(segmento.begin(), segmento.end(), '9', '0');
    if (segmento.empty()) segmento = "000";
    const auto um = std::string("1");
    const auto largura = segmento.size();
    return classificacao + "." + (largura > 1 ? std::string(largura - 1, '0') + um : um);
}

} // namespace fw
