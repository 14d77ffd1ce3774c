#pragma once
// "Alterar Data dos Lançamentos Contábeis": moves the selected journal entries of one company from one date
// to another, with their cost-centre and activity lines, in one transaction: the keys go into a key set once
// and the entry writer's date operation moves them. Other modules' entries stay unless the user may change
// them. One entry that may not take the new date (the entries' own date rules, on its stored date and the
// new one) refuses the whole run.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPAlterarDataLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPAlterarDataLctoCtb(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
