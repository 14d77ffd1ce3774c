#pragma once
// Replaces a text inside the history complement of the pair's entries: every occurrence, in the complements
// that contain it (or, with the exact search, in those equal to it).

#include "core/entry_utilities/bulk_changes/VornAlterarDadosLctoCtb_U.h"

namespace vorn {

class TVornAlterarComplHistoricoLctoCtb : public TnAlterarDadosLctoCtb {
public:
    using TnAlterarDadosLctoCtb::TnAlterarDadosLctoCtb;
    void Executar() override;
};

} // namespace vorn
