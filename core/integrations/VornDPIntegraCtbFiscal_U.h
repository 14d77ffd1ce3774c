#pragma once
// "Módulo Fiscal": turns the journal entries of a company and period whose credit account is configured
// (CFGINTEGRACTBFISCAL) into the fiscal module's rows of the ticked kinds, for one establishment. A run
// replaces, after a question, the rows an earlier run generated for the same establishment and period; all
// of it in one transaction.

#include "core/integrations/VornIntegraCtbFiscalRecord_U.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPIntegraCtbFiscal : public fw::TnDMPowerParam {
public:
    explicit TVornDPIntegraCtbFiscal(fw::Sessao& sessao);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void LerParametros();
    void CarregarOpcaoEFD();
    void ValidarTiposLancamento();
    void ValidarOpcaoEFD();
    void ConfirmarIntegracaoExistente();
    void ValidarPeriodoApurado();
    int IntegrarLancamentos();

    TRecordParametros FParams;
    bool FOptanteEFD = false;
};

} // namespace vorn
