#pragma once
// "Limpar Transações Contábeis": clears the transaction numbers of the company's entries of a period, all of
// them or those of some establishments, origins, users or one transaction, so that they can be grouped again.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPLimparTransCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPLimparTransCtb(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    int FCodigoEmpresa = 0;
    fw::Data FDataInicial;
    fw::Data FDataFinal;
};

} // namespace vorn
