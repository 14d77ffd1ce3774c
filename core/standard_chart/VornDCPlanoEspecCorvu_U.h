#pragma once
// The company chart lookup kept for the suite's online sibling product; no screen here opens it.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlanoEspecCorvu : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlanoEspecCorvu(fw::Sessao& s);
};

} // namespace vorn
