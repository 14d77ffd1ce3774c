#pragma once
// The web client's activity lookup of an entry: the activities valid on the entry's date, each with the
// account its revenue is apportioned to. The date comes as a condition on DATALCTOCTB, which no row holds:
// it becomes "begins on or before and ends on or after"; without it the zero date finds no activity.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCAtivDiferencContaCtb : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
};

} // namespace vorn
