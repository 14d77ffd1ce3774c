#pragma once
// The exchange-variation configuration of a company's accounts, with its lookup twin.

#include "core/closing_groups/functional_currency/VornDMCfgVariacaoCambial_U.h"

namespace vorn {

class TVornDMCfgVariacaoCambialEspec : public TVornDMCfgVariacaoCambial {
public:
    TVornDMCfgVariacaoCambialEspec(fw::Sessao& s, const fw::DeclaracaoTela& d);
};

} // namespace vorn
