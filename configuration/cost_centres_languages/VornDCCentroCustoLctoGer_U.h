#pragma once
// The cost-centre lookup of a managerial-entry line: only the cost centres the line's account accepts
// (the company's account x cost-centre relations), each row carrying that account in CONTACTB. The line
// links it by company, account and cost centre; a lookup without any condition lists nothing.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCCentroCustoLctoGer : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    // The account and the company come from the filter's conditions on CONTACTB and CODIGOEMPRESA (the
    // selected company when it names none); the whole filter then applies as it came, its values bound.
    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
