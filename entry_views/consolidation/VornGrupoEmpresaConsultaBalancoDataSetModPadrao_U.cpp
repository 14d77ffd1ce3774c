/*
 * Builds the single-list dataset for a key, with the base class's columns unprefixed and the key
 * in its name, as in "cdsBalanco0" for the group.
 */
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoDataSetModPadrao_U.h"

#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

namespace vorn::consulta_balanco_grupo {

std::shared_ptr<fw::TnClientDataSet> TnGrupoEmpresaConsultaBalancoDataSetModPadrao::CriarDataSet(int chave) {
    auto ds = std::make_shared<fw::TnClientDataSet>(fmt::format("cdsBalanco{}", chave));
    AdicionarCampos(*ds, chave, "");
    ds->CreateDataSet();
    return ds;
}

} // namespace vorn::consulta_balanco_grupo
