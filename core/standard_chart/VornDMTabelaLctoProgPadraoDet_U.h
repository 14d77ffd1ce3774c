#pragma once
// Lines of the standard chart's programmed-entry templates: accounts of the same standard chart, analytic,
// one at least and not the same on both sides; the history lookup offers the histories of the groups the
// standard chart relates to the line's accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMTabelaLctoProgPadraoDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;

protected:
    void ValidarDado() override;
};

} // namespace vorn
