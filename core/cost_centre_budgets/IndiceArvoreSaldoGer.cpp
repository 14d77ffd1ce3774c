/*
 * Finds the rows of a balance tree by their position in one vector. The constructor takes the rows
 * over, files each position in porPai_ and in either porGrupo_ or porTopo_, sorts the top lists
 * and only then marks visibility, which walks the finished indexes. FilhosTodos picks the index by
 * the node's type, while Topo and Filhos drop the hidden rows from what they find. No method
 * changes the rows afterwards, so a position handed out keeps naming the same row.
 */
#include "core/cost_centre_budgets/IndiceArvoreSaldoGer.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <utility>

namespace vorn {

IndiceArvoreSaldoGer::IndiceArvoreSaldoGer(std::vector<SaldoArvoreGer> saldos, int estrutura,
                                           bool ocultarSemMovimento)
    : saldos_(std::move(saldos)), estrutura_(estrutura == 2 ? 2 : 1) {
    for (std::size_t i = 0; i < saldos_.size(); ++i) {
        const auto& s = saldos_[i];
        // A row classified "1.1.01" is filed under "1.1", so a synthetic row finds its children by
        // looking up its own classification.
        porPai_[{s.data, s.estab, fw::RetirarUltimoNivelClassificacao(s.classif)}].push_back(i);
        if (OutroCodigo(s) != 0)
            porGrupo_[{s.data, s.estab, s.id}].push_back(i);
        else
            porTopo_[CodigoTopo(s)].push_back(i);
    }
    // The sort is stable, so rows of equal date and establishment keep the order they were given
    // in.
    for (auto& [codigo, linhas] : porTopo_)
        std::ranges::stable_sort(linhas, [&](std::size_t a, std::size_t b) {
            return std::tie(saldos_[a].data, saldos_[a].estab) < std::tie(saldos_[b].data, saldos_[b].estab);
        });
    MarcarVisiveis(ocultarSemMovimento);
}

std::vector<std::size_t> IndiceArvoreSaldoGer::FilhosTodos(std::size_t i) const {
    const auto& pai = saldos_[i];
    const std::vector<std::size_t>* linhas = nullptr;
    if (pai.tipo == 1) {
        const auto it = porPai_.find({pai.data, pai.estab, pai.classif});
        if (it != porPai_.end()) linhas = &it->second;
    } else if (pai.tipo == 2 && OutroCodigo(pai) == 0) {
        const auto it = porGrupo_.find({pai.data, pai.estab, pai.id});
        if (it != porGrupo_.end()) linhas = &it->second;
    }
    std::vector<std::size_t> r;
    if (!linhas) return r;
    r.reserve(linhas->size());
    // Leaving out the row itself and rows of its own classification keeps a node from being listed
    // beneath itself.
    for (const auto l : *linhas)
        if (l != i && !fw::MesmoTexto(saldos_[l].classif, pai.classif)) r.push_back(l);
    return r;
}

// A row is shown when it moved or holds a balance, or when a row beneath it is shown; children are marked
// before their parents by walking the tree from each row once.
void IndiceArvoreSaldoGer::MarcarVisiveis(bool ocultarSemMovimento) {
    visivel_.assign(saldos_.size(), ocultarSemMovimento ? 2 : 1);
    if (!ocultarSemMovimento) return;
    // 2: not yet decided.
    const auto decidir = [&](std::size_t raiz) {
        // An explicit stack replaces recursion. The flag tells whether the row's children were
        // already pushed, so a row is met once to push them and once more to be decided.
        std::vector<std::pair<std::size_t, bool>> pilha{{raiz, false}};
        while (!pilha.empty()) {
            auto [i, filhosVistos] = pilha.back();
            pilha.pop_back();
            // A row can be pushed more than once; whichever visit decides it first wins.
            if (visivel_[i] != 2) continue;
            const auto& s = saldos_[i];
            if (!s.anterior.IsZero() || !s.debito.IsZero() || !s.credito.IsZero()) {
                visivel_[i] = 1;
                continue;
            }
            const auto filhos = FilhosTodos(i);
            if (!filhosVistos) {
                pilha.emplace_back(i, true);
                for (const auto f : filhos)
                    if (visivel_[f] == 2) pilha.emplace_back(f, false);
                continue;
            }
            visivel_[i] =
                std::ranges::any_of(filhos, [&](std::size_t f) { return visivel_[f] == 1; }) ? 1 : 0;
        }
    };
    for (std::size_t i = 0; i < saldos_.size(); ++i)
        decidir(i);
}

std::vector<std::size_t> IndiceArvoreSaldoGer::Topo(std::int64_t codigo) const {
    std::vector<std::size_t> r;
    if (const auto it = porTopo_.find(codigo); it != porTopo_.end())
        for (const auto i : it->second)
            if (Visivel(i)) r.push_back(i);
    return r;
}

std::vector<std::size_t> IndiceArvoreSaldoGer::Filhos(std::size_t i) const {
    auto r = FilhosTodos(i);
    std::erase_if(r, [&](std::size_t f) { return !Visivel(f); });
    return r;
}

} // namespace vorn
