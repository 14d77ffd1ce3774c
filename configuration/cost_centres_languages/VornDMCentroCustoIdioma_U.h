#pragma once
// Names of the company's cost centres per language (CENTROCUSTOIDIOMA); also the "Idiomas" page of the
// cost-centre screen, linked by company and cost centre.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDMCentroCustoIdioma : public fw::TnDMClientDataSet {
public:
    explicit TVornDMCentroCustoIdioma(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;
};

} // namespace vorn
