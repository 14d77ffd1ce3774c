#pragma once
// Lookup of the names of cost centres per language (CENTROCUSTOIDIOMA).

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDCCentroCustoIdioma : public fw::TnDCClientDataSet {
public:
    explicit TVornDCCentroCustoIdioma(fw::Sessao& s);

    std::string ChavePrimaria() const override;
};

} // namespace vorn
