#pragma once
// History groups of standard accounts: an account with relations accepts only the histories of its groups.
// Deleting a relation deletes the same relation from every company following the chart; new relations
// reach the companies through the update from the standard chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlPadGrHistCtb : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
