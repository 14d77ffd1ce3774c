#pragma once
// "Configurador Regra Demonstrativo DFC": the lines of one statement plan of a kind, each with its balance
// for the period once "Calcular Saldos" runs the statement generator; a formula line opens the formula
// configurator.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPDemonstrativoContaDFC : public fw::TnDMPowerParam {
public:
    explicit TVornDPDemonstrativoContaDFC(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;
    // Fills each line's balance from the statement generator; nothing when the list is empty.
    void CalcularSaldos();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
