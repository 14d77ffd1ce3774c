/*
 * Builds one grid column per field that CamposVisiveis returns, in declared order, as the field
 * step of the base form's creation. The name "grdDados" is the key by which Grid finds the grid
 * again, so both must change together.
 */
#include "framework/dm/TnFrmCadGrid.h"

#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnGerentecxGrid.h"

namespace fw {

TnGerentecxGrid* TnFrmCadGrid::Grid() {
    return dynamic_cast<TnGerentecxGrid*>(Raiz().Achar("grdDados"));
}

void TnFrmCadGrid::MontarCampos() {
    auto& grid = Raiz().Criar<TnGerentecxGrid>("grdDados", DM().CDS());
    for (const auto& [campo, definicao] : CamposVisiveis()) {
        auto& coluna = grid.Colunas().Adicionar(campo->Nome());
        if (definicao.largura > 0) coluna.largura = definicao.largura;
        if (!definicao.captionGrupo.empty()) grid.SetarBandaField(definicao.captionGrupo, campo->Nome());
    }
    grid.SetNavegadorVisivel(true);
}

} // namespace fw
