#pragma once
// The screens that copy a whole standard or company chart into an empty group chart: the group chart and
// the source are their two parameters, the outcome one line of the message tree.

#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPImportarPlanoParaGrupoEmpresaBase : public fw::TnDMPowerParam {
public:
    TVornDPImportarPlanoParaGrupoEmpresaBase(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao,
                                             int tipoImportacao, std::string aliasOrigem);

protected:
    void ExecutarProcesso() override;

private:
    int tipoImportacao_;
    std::string aliasOrigem_;
};

class TVornDPImportarPlanoPadraoParaGrupoEmpresa : public TVornDPImportarPlanoParaGrupoEmpresaBase {
public:
    explicit TVornDPImportarPlanoPadraoParaGrupoEmpresa(fw::Sessao& sessao);
};

class TVornDPImportarPlanoEspecificoParaGrupoEmpresa : public TVornDPImportarPlanoParaGrupoEmpresaBase {
public:
    explicit TVornDPImportarPlanoEspecificoParaGrupoEmpresa(fw::Sessao& sessao);
};

} // namespace vorn
