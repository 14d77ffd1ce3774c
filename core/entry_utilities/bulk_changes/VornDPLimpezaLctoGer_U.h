#pragma once
// "Limpar Lançamentos Gerenciais": deletes the active company's cost-centre lines (LCTOGER) of a period by
// their data origin and optional filters on the line and on its entry, through the managerial-lines writer:
// the entries whose lines go pass the entries' rules first, or nothing goes. The entries stay, nothing is
// logged and no split is rebalanced. Lines of other modules' entries stay unless the user may change them.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace vorn {

class TVornDPLimpezaLctoGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPLimpezaLctoGer(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    // The delete statement and its values, built from the panel before anything is written.
    struct Comando;
    Comando MontarComando(int empresa);
};

} // namespace vorn
