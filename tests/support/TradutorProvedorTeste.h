#pragma once
// The translator engine lives in another module: tests register this stand-in under its class name, the
// contract's items in and the configured provider (framework/net) behind them.

#include "framework/dm/TnDMPowerParam.h"

namespace fw::teste {

class TradutorProvedorTeste : public TnDMPowerParam {
public:
    explicit TradutorProvedorTeste(Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace fw::teste
