#pragma once
// "Demonstrações" of a business group: the consolidated DRE, DFCD or DFCI for a period beside an optional
// previous one, for the group and, with detail per company, each member, each line signed by its nature and
// kept or dropped by its print rule. Publishes the datasets under "LstPlanoDemonstracoes" and as results
// "Saldo Consolidado", "Empresa n - name", with a document per key.

#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstConfig_U.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

inline constexpr const char* kObjLstPlanoDemonstracoes = "LstPlanoDemonstracoes";

class TVornDPGrupoEmpConsultaDemonstracoes : public fw::TnDMPowerParam {
public:
    explicit TVornDPGrupoEmpConsultaDemonstracoes(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    std::string GetFormClass() const override { return "TVornFMGrupoEmpConsultaDemonstracoes"; }

private:
    consulta_demonstracoes_grupo::TConsultaDemonstConfig LerConfig();
    // One per key: the group in the heading, the periods, the value columns.
    void PublicarDocumentos(const consulta_demonstracoes_grupo::TConsultaDemonstConfig& c,
                            const consulta_demonstracoes_grupo::TResultadoDemonstracoes& resultado);
};

} // namespace vorn
