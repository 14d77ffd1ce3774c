#pragma once
// The screen that posts the exchange variation: the selections, the currency, the base date and the buy and
// sell rates typed (or picked from the currency's quotations) go to the exchange-variation run, inside one
// transaction with a savepoint per company.

#include "core/closing_groups/functional_currency/VornVariacaoCambialInterfaces_U.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPLancamentoVariacaoCambial : public fw::TnDMPowerParam {
public:
    explicit TVornDPLancamentoVariacaoCambial(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    TLctoConfig FLctoConfig;
};

} // namespace vorn
