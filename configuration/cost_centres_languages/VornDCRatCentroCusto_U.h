#pragma once
// Lookup of the automatic distributions of accounts over cost centres (RATCENTROCUSTO).

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDCRatCentroCusto : public fw::TnDCClientDataSet {
public:
    explicit TVornDCRatCentroCusto(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;
};

} // namespace vorn
