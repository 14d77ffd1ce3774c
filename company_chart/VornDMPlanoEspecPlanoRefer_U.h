#pragma once
// The links of a company account to accounts of referential charts (PLANOESPECPLANOREFER), a detail tab of
// the company chart: only analytic referential accounts, of a chart configured for the company. Its lookups
// offer only those charts (none when the company has none) and only analytic accounts.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>
#include <vector>

namespace vorn {

class TVornDMPlanoEspecPlanoRefer : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;

protected:
    void ValidarDado() override;
};

} // namespace vorn
