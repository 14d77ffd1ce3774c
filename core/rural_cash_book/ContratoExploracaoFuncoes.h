#pragma once
// The date and percentage rules the exploitation contracts and their counterparties share (also the field
// rule that shows a counterparty's apportioned share in the browser).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

namespace vorn {

class TVornContratoExploracaoFuncoes {
public:
    // Equal dates are valid.
    static bool DataFinalInvalida(fw::Data inicio, fw::Data fim) { return inicio > fim; }
    // The bounds belong to the period.
    static bool DataForaPeriodo(fw::Data data, fw::Data inicio, fw::Data fim) {
        return data < inicio || data > fim;
    }
    static bool UltrapassouLimitePercentual(const fw::Decimal& valor) { return valor > fw::Decimal(100); }
    // The counterparty's share of the contract: its share of the property over the explored share. A rest
    // under five hundredths that the other counterparties (`rateado`) leave goes to this one, so the shares
    // add up to 100.
    static fw::Decimal CalcularPercentualRateado(const fw::Decimal& percContraparte,
                                                 const fw::Decimal& percExplorado,
                                                 const fw::Decimal& rateado);
};

} // namespace vorn
