#pragma once
// "Relacionar Plano Específico": the accounts of one company's chart related to a group chart; an account
// whose code is also in the company's standard chart is shown but related through the standard chart.

#include "core/closing_groups/holding/VornDPGrupoEmpresaRelacionarPlanoBase_U.h"

namespace vorn {

class TVornDPGrupoEmpresaRelacionarPlanoEspecifico : public TVornDPGrupoEmpresaRelacionarPlanoBase {
public:
    explicit TVornDPGrupoEmpresaRelacionarPlanoEspecifico(fw::Sessao& s);

protected:
    IRelacionarPlanoOperacoesFactory&
    EscolherPlano(TnGrupoEmpresaRelacionarPlanoFactory& fabrica) const override;
    void ValidarChavePlano(TRecParams& params) override;
};

} // namespace vorn
