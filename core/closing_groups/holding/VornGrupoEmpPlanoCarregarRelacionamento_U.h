#pragma once
// Loads the relation dataset: one row per account of the chart, with the group account it is related to in
// the group chart, ready to edit; the cursor stands on the first editable row.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"

#include <memory>

namespace vorn {

class TnGrupoEmpPlanoCarregarRelacionamento : public IRelacionarPlanoOperacoes {
public:
    TnGrupoEmpPlanoCarregarRelacionamento(fw::Conexao& con,
                                          std::shared_ptr<const IGrupoEmpresaRelacionarPlano> plano,
                                          int planoGrupoEmp)
        : con_(con), FRelacionarPlano(std::move(plano)), FPlanoGrupoEmp(planoGrupoEmp) {}

    IRelacionarPlanoOperacoes& Executar(fw::TnClientDataSet& dataSet) override;

private:
    fw::Conexao& con_;
    std::shared_ptr<const IGrupoEmpresaRelacionarPlano> FRelacionarPlano;
    int FPlanoGrupoEmp;
};

} // namespace vorn
