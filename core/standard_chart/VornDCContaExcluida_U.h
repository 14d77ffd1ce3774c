#pragma once
// The lookup twin of the deactivated standard accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCContaExcluida : public fw::TnDCClientDataSet {
public:
    explicit TVornDCContaExcluida(fw::Sessao& s);
};

} // namespace vorn
