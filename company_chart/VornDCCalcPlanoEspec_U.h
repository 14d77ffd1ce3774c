#pragma once
// Lookup of the calculated accounts of the company chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TVornDCCalcPlanoEspec : public TnDCClientDataSet {
public:
    explicit TVornDCCalcPlanoEspec(Sessao& sessao);
};

} // namespace fw
