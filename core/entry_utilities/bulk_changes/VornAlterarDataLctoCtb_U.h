#pragma once
// Moves the pair's entries of one date to another, with their managerial and activity lines: the keys go
// into a key set once and the entry writer's date operation moves them.

#include "core/entry_utilities/bulk_changes/VornAlterarDadosLctoCtb_U.h"

namespace vorn {

class TVornAlterarDataLctoCtb : public TnAlterarDadosLctoCtb {
public:
    using TnAlterarDadosLctoCtb::TnAlterarDadosLctoCtb;
    void Executar() override;
    // The entries' own date rules, each selected entry taking the new date.
    std::optional<std::string> RecusaAlteracao() override;

private:
    // The query of the pair's selected keys; its values go into `valores`.
    std::string ConsultaChaves(fw::Valores& valores) const;
};

} // namespace vorn
