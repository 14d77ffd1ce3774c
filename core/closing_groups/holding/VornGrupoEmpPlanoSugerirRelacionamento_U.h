#pragma once
// Suggests a group account for every editable analytic account without one: the analytic group account of
// the same classification and description, else the first of the same classification (by description).
// Only the rows change; nothing is saved.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"

namespace vorn {

class TnGrupoEmpPlanoSugerirRelacionamento : public IRelacionarPlanoOperacoes {
public:
    TnGrupoEmpPlanoSugerirRelacionamento(fw::Conexao& con, int planoGrupoEmp)
        : con_(con), FPlanoGrupoEmp(planoGrupoEmp) {}

    IRelacionarPlanoOperacoes& Executar(fw::TnClientDataSet& dataSet) override;

private:
    fw::Conexao& con_;
    int FPlanoGrupoEmp;
};

} // namespace vorn
