#include "entries/journal/ModuloLctoParaLancar.h"

#include "framework/base/Variant.h"
#include "framework/dm/Instancias.h"

namespace vorn {

fw::TnDMClientDataSet& PrepararModuloLctoParaLancar(std::string_view classe, std::string_view tag) {
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(fw::PrepararDM(classe, tag));
    dm.SetRttiProperty("PodeLancarGerencial", fw::Variant(false));
    dm.SetRttiProperty("PodeLancarAtividade", fw::Variant(false));
    dm.SetApplyUpdatesManual(true);
    dm.SetAutomatico(true);
    dm.SetImportacao(true);
    // Opened empty and on no selection: the run only appends.
    dm.SetVerificaSelecaoManual("");
    dm.FetchRegistros("1 = 0");
    return dm;
}

} // namespace vorn
