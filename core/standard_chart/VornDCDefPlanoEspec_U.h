#pragma once
// Lookup of the companies' account definitions.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCDefPlanoEspec : public fw::TnDCClientDataSet {
public:
    explicit TVornDCDefPlanoEspec(fw::Sessao& s);
};

} // namespace vorn
