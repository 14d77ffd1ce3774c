#pragma once
// The exchange-variation configuration of a standard chart's accounts, with its lookup twin; the update of
// a company from its standard chart copies these rows into the company's configuration.

#include "core/closing_groups/functional_currency/VornDMCfgVariacaoCambial_U.h"

namespace vorn {

class TVornDMCfgVariacaoCambialPadrao : public TVornDMCfgVariacaoCambial {
public:
    TVornDMCfgVariacaoCambialPadrao(fw::Sessao& s, const fw::DeclaracaoTela& d);
};

} // namespace vorn
