#pragma once
// The register of the entry origins (ORIGEMLCTOCTB): users keep their numeric origins ("00" to "99"); the
// letter origins belong to the system and its sibling modules and can be neither saved nor deleted here.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>

namespace vorn {

class TVornDMOrigemLctoCtb : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // A code a user may keep: two digits.
    static bool EhOrigemUsuario(std::string_view codigo);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void ChecarExclusao();
};

} // namespace vorn
