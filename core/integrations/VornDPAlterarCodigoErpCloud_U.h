#pragma once
// "Alterar Código Histórico ERP": changes the ERP history code of one ERP history relation (company,
// establishment and current code). A relation that does not exist is reported as an error, never as done.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPAlterarCodigoErpCloud : public fw::TnDMPowerParam {
public:
    explicit TVornDPAlterarCodigoErpCloud(fw::Sessao& sessao);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    int FCodigoHistoricoERPBase = 0;
    int FCodigoHistoricoERPNovo = 0;
};

} // namespace vorn
