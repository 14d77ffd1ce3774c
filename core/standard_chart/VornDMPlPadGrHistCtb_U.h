#pragma once
// History groups of standard accounts: an account with relations accepts only the histories of its groups.
// Deleting a relation deletes the same relation from every company following the chart; new relations
// reach the companies through the update from the standard chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoPlPadGrHistCtb();

class TVornDMPlPadGrHistCtb : public fw::TnDMClientDataSet {
public:
    explicit TVornDMPlPadGrHistCtb(fw::Sessao& s);

protected:
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
