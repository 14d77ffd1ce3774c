#pragma once
// The counterparties of an exploitation contract: each one's share of the property and, computed from it,
// its share of the contract, by which the cash book is apportioned to it.

#include "framework/base/Decimal.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <utility>

namespace vorn {

class TVornDMContratoExploracaoDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The contract's type and explored share, read from the database; empty when it is not saved yet.
    std::optional<std::pair<std::int64_t, fw::Decimal>> Contrato();

protected:
    void DepoisConfigurar() override;
    bool DMAutoIncrementarCheck(fw::TnField& campo) override;
    void ValidarDado() override;

private:
    void AjustarPercentuais();
    void RecalcularPercentualRateado();
    fw::Decimal SomaOutrasLinhas(const char* coluna);
    fw::Valores ChaveContrato();
};

} // namespace vorn
