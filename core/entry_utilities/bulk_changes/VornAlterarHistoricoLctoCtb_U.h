#pragma once
// Replaces one history code by another in the pair's entries of a period, after checking that the new
// history's placeholders take the current one's values; or converts the entries to history 0 with their full
// history text moved into the complement.

#include "core/entry_utilities/bulk_changes/VornAlterarDadosLctoCtb_U.h"
#include "entries/journal/EscritorLctoCtb.h"

namespace vorn {

class TVornAlterarHistoricoLctoCtb : public TnAlterarDadosLctoCtb {
public:
    using TnAlterarDadosLctoCtb::TnAlterarDadosLctoCtb;
    void Executar() override;
    // The entries' rules on the pair's entries the change selects.
    std::optional<std::string> RecusaAlteracao() override;

private:
    // The pair's entries the change selects (the history-zero conversion's too), with the new code.
    SelecaoLctoCtb Selecao() const;
    // Errors go under the pair's node; false when there was one.
    bool ValidarHistoricos();
    void AlterarParaHistoricoZero();
    // " and DATALCTOCTB >= ... <= ..." for the dates given.
    std::string FiltroPeriodo(fw::Valores& valores) const;
};

} // namespace vorn
