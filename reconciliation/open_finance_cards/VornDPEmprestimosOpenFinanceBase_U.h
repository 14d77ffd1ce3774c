#pragma once
// What the two Open Finance loan processes share: the panel (company, branch, period), the consent check
// before the run (the period may not start before the month of the establishment's earliest consent) and
// the service's request object with its token.

#include "framework/accounting/EmprestimosOpenFinance.h"
#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <optional>
#include <string>

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornDPEmprestimosOpenFinanceBase : public fw::TnDMPowerParam {
public:
    TVornDPEmprestimosOpenFinanceBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

    fw::ParametrosOpenFinanceEmprestimo Parametros();
    // The establishment's registration as stored.
    std::string InscricaoFederal();
    // The request object with its token asked; ENError when the service or the office is not configured.
    TVornOpenFinanceApiRequest Requisicao();
};

// The items of both panels.
fw::DeclaracaoProcesso DeclaracaoEmprestimosOpenFinance(std::string caption, std::string categoria);

} // namespace vorn
