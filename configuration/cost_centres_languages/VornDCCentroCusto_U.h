#pragma once
// The cost-centre lookup: the company's cost centres as an indented chart, each shown by its
// classification, a type marker and its description (DESCRCENTROCUSTO), ordered by that text so that every
// synthetic cost centre comes right before those below it.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

// Built before the dataset, which keeps it by reference.
struct DeclaracaoDCCentroCusto {
    fw::DeclaracaoTela declaracao;
};

class TVornDCCentroCusto : private DeclaracaoDCCentroCusto, public fw::TnDCClientDataSet {
public:
    // The register's lookup, its fields shown as the built text.
    TVornDCCentroCusto(fw::Sessao& s, const fw::DeclaracaoTela& consulta);

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
