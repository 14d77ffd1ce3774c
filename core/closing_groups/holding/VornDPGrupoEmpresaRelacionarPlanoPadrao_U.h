#pragma once
// "Relacionar Plano Padrão": the accounts of a standard chart related to a group chart.

#include "core/closing_groups/holding/VornDPGrupoEmpresaRelacionarPlanoBase_U.h"

namespace vorn {

class TVornDPGrupoEmpresaRelacionarPlanoPadrao : public TVornDPGrupoEmpresaRelacionarPlanoBase {
public:
    explicit TVornDPGrupoEmpresaRelacionarPlanoPadrao(fw::Sessao& s);

protected:
    IRelacionarPlanoOperacoesFactory&
    EscolherPlano(TnGrupoEmpresaRelacionarPlanoFactory& fabrica) const override;
    void ValidarChavePlano(TRecParams& params) override;
};

} // namespace vorn
