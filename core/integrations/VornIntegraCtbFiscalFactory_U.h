#pragma once
// Picks the fiscal-integration service of the ticked entry kinds.

#include "core/integrations/VornIntegraCtbFiscalInterefaces_U.h"

namespace vorn {

class TVornIntegraCtbFiscalFactory : public IIntegraCtbFiscalFactory {
public:
    static std::unique_ptr<IIntegraCtbFiscalFactory> New();
    std::unique_ptr<IIntegrarCtbFiscal> CriarIntegracao(const std::vector<std::string>& tipos) override;
};

} // namespace vorn
