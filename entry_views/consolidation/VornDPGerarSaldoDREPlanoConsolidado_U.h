#pragma once
// "Gerar Saldos Demontrações Contábeis - Plano Consolidado": the consolidated DRE, DFCD or DFCI of a business
// group for a period, the group's statement and, with detail per company, each member's. Publishes them under
// "LstSaldoDRE" (company code to dataset, 0 the group) for callers, as results "Saldo Consolidado" and
// "Empresa n - name" for the browser, and as documents.
//
// Callers create it with CriarDMNovo, set the parameters by alias (yes/no flags as "1"/"0"), run it and read
// "LstSaldoDRE"; a run by name without a panel reads the panel's defaults.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsConfig_U.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

inline constexpr const char* kObjLstSaldoDRE = "LstSaldoDRE";

class TVornDPGerarSaldoDREPlanoConsolidado : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoDREPlanoConsolidado(fw::Sessao& s);

    // The settings the panel asks for.
    consolidado_dre::TConfigSaldoDRE LerConfig();
    void LimparParamsINI() override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void PreencherResultado(const consolidado_dre::TResultadoSaldoDRE& saldos);
    void PublicarDocumentos(const consolidado_dre::TConfigSaldoDRE& config,
                            const consolidado_dre::TResultadoSaldoDRE& saldos);
};

} // namespace vorn
