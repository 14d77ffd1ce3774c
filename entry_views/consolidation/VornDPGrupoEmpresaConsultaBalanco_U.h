#pragma once
// "Balanço" of a business group: the balance sheet on the group chart at a base date and, optionally, a
// previous one, for the group and, with detail per company, each member, in the standard or the two-column
// model. Publishes the datasets under "LstDataSetBalanco" and as results "Saldo Consolidado", "Empresa n -
// name", with a document per key.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoConfig_U.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

inline constexpr const char* kObjLstDataSetBalanco = "LstDataSetBalanco";

class TVornDPGrupoEmpresaConsultaBalanco : public fw::TnDMPowerParam {
public:
    explicit TVornDPGrupoEmpresaConsultaBalanco(fw::Sessao& s);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ExecutarProcesso() override;
    std::string GetFormClass() const override { return "TVornFMGrupoEmpresaConsultaBalanco"; }

private:
    // One per key: the group in the heading, the base date, the value columns of the model.
    void PublicarDocumentos(const consulta_balanco_grupo::TConsultaBalancoConfig& c,
                            const consulta_balanco_grupo::TResultadoBalanco& saldos);
};

} // namespace vorn
