#pragma once
// "Transportar / Sincronizar Contas Desativadas entre Empresas": applies the deactivated accounts of one
// origin company to destination companies of the same standard chart, each destination in a transaction of
// its own. "Transporte" adds the origin's deactivations; "Sincronismo" first removes the destination's, so
// that it ends with exactly the origin's. Every account goes through the enable/disable process, which takes
// it out of the destination's chart too; one account that cannot go cancels the destination and ends the
// run (earlier destinations stay committed).

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPTransportarContaExcluida : public fw::TnDMPowerParam {
public:
    explicit TVornDPTransportarContaExcluida(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
