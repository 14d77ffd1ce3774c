#pragma once
// The calculation items of a result line (DREDETALHE): the other lines of the plan added to or subtracted
// from it. A line is computed only from lines that come before it in the statement.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMDREDetalhe : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
