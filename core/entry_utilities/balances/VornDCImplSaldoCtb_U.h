#pragma once
// Read-only lookup of the opening balances of the selected company and establishment.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDCImplSaldoCtb : public fw::TnDCClientDataSet {
public:
    explicit TVornDCImplSaldoCtb(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;

protected:
    // The grid shows the balance date and the origin, which the register hides.
    void DepoisConfigurar() override;
};

} // namespace vorn
