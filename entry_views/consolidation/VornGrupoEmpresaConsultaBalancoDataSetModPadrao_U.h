/*
 * Declares the standard balance-sheet dataset, which takes its constructor and columns from the
 * base class and adds only the creation of the dataset for a key.
 */
#pragma once
// The standard model: one account list.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoDataSetBase_U.h"

namespace vorn::consulta_balanco_grupo {

class TnGrupoEmpresaConsultaBalancoDataSetModPadrao : public TnGrupoEmpresaConsultaBalancoDataSetBase {
public:
    using TnGrupoEmpresaConsultaBalancoDataSetBase::TnGrupoEmpresaConsultaBalancoDataSetBase;
    std::shared_ptr<fw::TnClientDataSet> CriarDataSet(int chave) override;
};

} // namespace vorn::consulta_balanco_grupo
