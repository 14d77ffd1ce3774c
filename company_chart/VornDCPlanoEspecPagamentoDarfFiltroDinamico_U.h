#pragma once
// The web client's account lookup for tax payments: every account of the chart, or, when the filter names a
// table of the tax-payment module (CODIGOTABELACTB above 0, with its line SEQTABELACTB), the accounts that
// table lists for it. A table or line condition of 0 or less is dropped. An empty filter lists nothing.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCPlanoEspecPagamentoDarfFiltroDinamico : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
};

} // namespace vorn
