#pragma once
// Replaces one history code by another in the pair's entries of a period, after checking that the new
// history's placeholders take the current one's values; or converts the entries to history 0 with their full
// history text moved into the complement.

#include "core/entry_utilities/bulk_changes/VornAlterarDadosLctoCtb_U.h"

namespace vorn {

class TVornAlterarHistoricoLctoCtb : public TnAlterarDadosLctoCtb {
public:
    using TnAlterarDadosLctoCtb::TnAlterarDadosLctoCtb;
    void Executar() override;

private:
    // Errors go under the pair's node; false when there was one.
    bool ValidarHistoricos();
    void AlterarParaHistoricoZero();
    // " and DATALCTOCTB >= ... <= ..." for the dates given.
    std::string FiltroPeriodo(fw::Valores& valores) const;
};

} // namespace vorn
