#pragma once
// The lookup twin of the standard accounts' referential links.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlanoPadraoPlanoRefer : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlanoPadraoPlanoRefer(fw::Sessao& s);
    std::string ChavePrimaria() const override;
};

} // namespace vorn
