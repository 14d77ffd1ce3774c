#pragma once
// Replaces a text inside the history complement of the pair's entries: every occurrence, in the complements
// that contain it (or, with the exact search, in those equal to it).

#include "core/entry_utilities/bulk_changes/VornAlterarDadosLctoCtb_U.h"
#include "entries/journal/EscritorLctoCtb.h"

#include <vector>

namespace vorn {

class TVornAlterarComplHistoricoLctoCtb : public TnAlterarDadosLctoCtb {
public:
    using TnAlterarDadosLctoCtb::TnAlterarDadosLctoCtb;
    void Executar() override;
    // The entries' rules on the pair's entries the change selects.
    std::optional<std::string> RecusaAlteracao() override;

private:
    SelecaoLctoCtb Selecao() const;
    static const std::vector<AtribuicaoLctoCtb>& Atribuicoes();
};

} // namespace vorn
