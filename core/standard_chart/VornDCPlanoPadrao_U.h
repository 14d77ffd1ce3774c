#pragma once
// The standard chart lookup. A search on the description (the lookup's "contains" condition on DESCRCONTA)
// lists the analytic accounts whose description holds the term, case and accents aside, and every title
// above one of them; the other conditions (the chart) stay as they were.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCPlanoPadrao : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
};

} // namespace vorn
