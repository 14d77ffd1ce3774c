#pragma once
// The managerial closing rows, typed or loaded through the standard importer; the origin tells them apart
// from the rows the closing process writes (1 automatic, 2 typed, 3 imported).

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMZeramentoGer : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
