#pragma once
// The cost-centre lookup: the company's cost centres as an indented chart, each shown by its
// classification, a type marker and its description (DESCRCENTROCUSTO), ordered by that text so that every
// synthetic cost centre comes right before those below it.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDCCentroCusto : public fw::TnDCClientDataSet {
public:
    explicit TVornDCCentroCusto(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
