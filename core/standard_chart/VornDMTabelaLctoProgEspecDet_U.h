#pragma once
// Lines of a company's programmed-entry templates: accounts of the company chart, analytic, one at least
// and not the same on both sides; a line fixed on an establishment names it. Lines of a copied standard
// template (code 5000 or less) are not inserted or changed here. The history lookup offers the histories
// of the groups the company relates to the line's accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMTabelaLctoProgEspecDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;

protected:
    void ValidarDado() override;
};

} // namespace vorn
