/*
 * Counts, per session and module, the Controlar closures still running; a local object's
 * destructor lowers the count, and Controlando only looks for an entry.
 */
#include "framework/dm/TnControleFieldsManutencaoTela.h"

#include "framework/dm/TnDM.h"
#include "framework/session/Sessao.h"

namespace fw {

void TnControleFieldsManutencaoTela::Controlar(TnDM& dm, const std::function<void()>& fn) {
    auto& niveis = dm.GetSessao().Servico<TnControleFieldsManutencaoTela>().niveis_;
    ++niveis[&dm];
    struct Restaurar {
        std::map<const TnDM*, int>& niveis;
        const TnDM* dm;
        ~Restaurar() {
            // Dropping the entry at zero keeps Controlando's test right: nested calls go 1, 2, 1,
            // gone.
            if (auto it = niveis.find(dm); it != niveis.end() && --it->second <= 0) niveis.erase(it);
        }
    } restaurar{niveis, &dm};
    if (fn) fn();
}

bool TnControleFieldsManutencaoTela::Controlando(const TnDM& dm) {
    const auto& niveis = dm.GetSessao().Servico<TnControleFieldsManutencaoTela>().niveis_;
    return niveis.count(&dm) > 0;
}

} // namespace fw
