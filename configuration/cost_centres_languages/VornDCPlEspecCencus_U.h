#pragma once
// Lookup of the accounts with managerial distribution (PLESPECCENCUS).

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDCPlEspecCencus : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlEspecCencus(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;
};

} // namespace vorn
