#pragma once
// "Balancete" of a business group: the trial balance on the group chart for a period, the group's and, with
// detail per company, each member's, with the elimination and adjustment columns. Publishes the datasets
// under "LstPlanoBalancete" and as results "Saldo Consolidado", "Empresa n - name".

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

inline constexpr const char* kObjLstPlanoBalancete = "LstPlanoBalancete";

class TVornDPGrupoEmpConsultaBalancete : public fw::TnDMPowerParam {
public:
    explicit TVornDPGrupoEmpConsultaBalancete(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    std::string GetFormClass() const override { return "TVornFMGrupoEmpresaConsultaBalancete"; }

private:
    void CopiarGrupo(fw::TnClientDataSet& grupo);
};

} // namespace vorn
