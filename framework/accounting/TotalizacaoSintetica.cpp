/*
 * Adds rows into one flat array, a slot of qtdValores_ values per classification in the order
 * first added, and rolls the slots up a tree on request. Adicionar only sums a row into its own
 * slot; ancestors get nothing until Totalizar. Totalizar works on copies and leaves the members
 * untouched, so more rows can be added afterwards and the totals taken again.
 */
#include "framework/accounting/TotalizacaoSintetica.h"

#include "framework/accounting/Classificacao.h"

#include <algorithm>
#include <fmt/format.h>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace fw {

// The base is built first, so the message is formatted before the two texts are moved away.
EAncestralAusente::EAncestralAusente(std::string classificacao, std::string ancestral)
    : ENError(fmt::format("A classificação {} não tem a conta superior {}.", classificacao, ancestral)),
      classificacao_(std::move(classificacao)), ancestral_(std::move(ancestral)) {}

TotalizacaoSintetica::TotalizacaoSintetica(std::size_t qtdValores, AncestralAusente ausente)
    : qtdValores_(qtdValores), ausente_(ausente) {}

void TotalizacaoSintetica::Adicionar(std::string_view classificacao, std::span<const Decimal> valores) {
    if (valores.size() != qtdValores_)
        throw std::invalid_argument(fmt::format("Totalização de {} valores recebeu {} para {}", qtdValores_,
                                                valores.size(), classificacao));
    auto it = indice_.find(classificacao);
    if (it == indice_.end()) {
        it = indice_.emplace(std::string(classificacao), nomes_.size()).first;
        // The map's keys keep their address when it rehashes, so this pointer stays valid as more
        // classifications arrive.
        nomes_.push_back(&it->first);
        valores_.resize(valores_.size() + qtdValores_);
    }
    // With 3 values per row, the classification at position 2 owns elements 6 to 8.
    Decimal* proprios = valores_.data() + it->second * qtdValores_;
    for (std::size_t v = 0; v < qtdValores_; ++v)
        proprios[v] += valores[v];
}

// Deepest level first: when a level is added into its parents, each of its totals is already complete.
std::vector<TotalClassificacao> TotalizacaoSintetica::Totalizar() const {
    auto nomes = nomes_;
    auto valores = valores_;
    std::vector<bool> criada(nomes.size(), false);
    // Keys of the ancestors created in this call; nomes points into them, so this map must live
    // until the totals are copied out.
    Indice criados;
    std::vector<std::vector<std::size_t>> porNivel;
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        const auto nivel = static_cast<std::size_t>(NivelClassificacao(*nomes[i]));
        if (porNivel.size() <= nivel) porNivel.resize(nivel + 1);
        porNivel[nivel].push_back(i);
    }
    const auto acharPai = [&](const std::string& pai) -> std::optional<std::size_t> {
        if (auto it = indice_.find(pai); it != indice_.end()) return it->second;
        if (auto it = criados.find(pai); it != criados.end()) return it->second;
        return std::nullopt;
    };
    // The test precedes the decrement: with levels up to 3 the size is 4 and the body runs for 3,
    // then 2. Level 1 has no parent to feed.
    for (std::size_t nivel = porNivel.size(); nivel-- > 2;) {
        // The parents are one level up: cutting the last level removes exactly one '.'.
        for (const std::size_t i : porNivel[nivel]) {
            std::string pai = RetirarUltimoNivelClassificacao(*nomes[i]);
            auto p = acharPai(pai);
            if (!p) {
                if (ausente_ == AncestralAusente::Falhar) throw EAncestralAusente(*nomes[i], std::move(pai));
                // The new position is taken before the arrays grow, and names, values and flags
                // grow together to stay aligned. Queuing the ancestor one level up lets the outer
                // loop reach it later and create its own parent: "1.1.01" alone yields "1.1" and
                // then "1".
                p = nomes.size();
                nomes.push_back(&criados.emplace(std::move(pai), *p).first->first);
                valores.resize(valores.size() + qtdValores_);
                criada.push_back(true);
                porNivel[nivel - 1].push_back(*p);
            }
            for (std::size_t v = 0; v < qtdValores_; ++v)
                valores[*p * qtdValores_ + v] += valores[i * qtdValores_ + v];
        }
    }

    std::vector<std::size_t> ordem(nomes.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    // A '.' sorts before any digit, so "1.1.01" comes before "1.10" and stays next to "1.1".
    std::sort(ordem.begin(), ordem.end(),
              [&](std::size_t a, std::size_t b) { return *nomes[a] < *nomes[b]; });
    std::vector<TotalClassificacao> totais;
    totais.reserve(ordem.size());
    for (const std::size_t i : ordem) {
        const auto inicio = valores.begin() + static_cast<std::ptrdiff_t>(i * qtdValores_);
        totais.push_back({*nomes[i],
                          std::vector<Decimal>(inicio, inicio + static_cast<std::ptrdiff_t>(qtdValores_)),
                          criada[i]});
    }
    return totais;
}

} // namespace fw
