#pragma once
// The managerial budget register (ORCAMENTOGER): the accounting budget's key with the cost centre. Only a
// company that keeps cost centres registers it, and only on analytic accounts. Its tool button opens the
// managerial budget duplication.

#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>

namespace vorn {

class TVornDMOrcamentoGer : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // CFGEMPRESACTB.UTILCENTROCUSTO = '1' for the current row's company, read again only when the company
    // changes.
    bool UsaCentroCusto();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    std::optional<std::string> empresaUsaCentroCusto_;
    bool usaCentroCusto_ = false;
};

} // namespace vorn
