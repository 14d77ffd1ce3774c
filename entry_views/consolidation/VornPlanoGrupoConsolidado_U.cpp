#include "entry_views/consolidation/VornPlanoGrupoConsolidado_U.h"

#include "framework/accounting/Classificacao.h"

#include <algorithm>
#include <numeric>

namespace vorn {

TPlanoGrupo::TPlanoGrupo(std::vector<TContaPlanoGrupo> contas) : contas_(std::move(contas)) {
    for (std::size_t i = 0; i < contas_.size(); ++i) {
        porCodigo_.emplace(contas_[i].Codigo, static_cast<int>(i));
        porClassif_.emplace(contas_[i].Classif, static_cast<int>(i));
    }
    for (auto& c : contas_) {
        c.Niveis = fw::QtdNiveis(c.Classif);
        // A level the chart lacks is passed over.
        for (auto pai = fw::RetirarUltimoNivelClassificacao(c.Classif); !pai.empty() && c.Pai < 0;
             pai = fw::RetirarUltimoNivelClassificacao(pai))
            c.Pai = IndiceClassif(pai);
    }
    deBaixoParaCima_.resize(contas_.size());
    std::iota(deBaixoParaCima_.begin(), deBaixoParaCima_.end(), 0);
    std::stable_sort(deBaixoParaCima_.begin(), deBaixoParaCima_.end(),
                     [&](int a, int b) { return contas_[a].Niveis > contas_[b].Niveis; });
}

int TPlanoGrupo::IndiceConta(std::int64_t codigo) const {
    const auto it = porCodigo_.find(codigo);
    return it == porCodigo_.end() ? -1 : it->second;
}

int TPlanoGrupo::IndiceClassif(const std::string& classif) const {
    const auto it = porClassif_.find(classif);
    return it == porClassif_.end() ? -1 : it->second;
}

} // namespace vorn
