#include "entries/journal/VornLctoCtbCloud_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/data/TnClientDataSet.h"

namespace vorn {

FiltroProdutor TnLctoCtbCloud::FiltroSQLEhProdutor() {
    auto& dm = FVornDMLctoCtb();
    return {dm.GetCodigoEmpresaSelecao(), dm.GetCodigoEstabSelecao()};
}

bool TnLctoCtbCloud::EhClientDataSetInsert() {
    return FnClientDataSet().State() == fw::EstadoDataSet::Insert;
}

} // namespace vorn
