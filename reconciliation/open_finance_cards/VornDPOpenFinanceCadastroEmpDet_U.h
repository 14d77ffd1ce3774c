#pragma once
// "Consultar Empresas/Banco": the accounts and consent dates the Open Finance service reports for the
// registered establishments, read anew from the service on each run once the office is registered.

#include "framework/dm/TnDMPowerParam.h"

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class TVornDPOpenFinanceCadastroEmpDet : public fw::TnDMPowerParam {
public:
    explicit TVornDPOpenFinanceCadastroEmpDet(fw::Sessao& s);

    fw::TnClientDataSet& Grade();

protected:
    void ExecutarProcesso() override;

private:
    void AtualizarServico();
    void CarregarGrade();
};

} // namespace vorn
