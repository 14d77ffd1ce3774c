#pragma once
// One period's consolidated statements: a statement process of this service's own, asked by parameter
// alias and freed with the service, so that each period runs on a fresh one and no session shares it.

#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstInterfaces_U.h"
#include "framework/dm/Instancias.h"

namespace vorn::consulta_demonstracoes_grupo {

class TnGrupoEmpConsultaDemonstProcessarSaldo : public IProcessarSaldo {
public:
    IProcessarSaldo& Config(const TConsultaDemonstConfig& config) override;
    consolidado_dre::TResultadoSaldoDRE& GerarSaldoPeriodo(const TPeriodoSaldo& periodo) override;

private:
    TConsultaDemonstConfig config_;
    fw::PtrDM dm_;
};

} // namespace vorn::consulta_demonstracoes_grupo
