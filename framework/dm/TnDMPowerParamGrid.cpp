/*
 * Picks the dataset the grid shows: the one named through SetGridPrincipal, looked up at each
 * call, or else the first declared result.
 */
#include "framework/dm/TnDMPowerParamGrid.h"

#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

namespace fw {

TnDMPowerParamGrid::TnDMPowerParamGrid(Sessao& sessao, const DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(sessao, declaracao) {}

TnClientDataSet& TnDMPowerParamGrid::GridPrincipal() const {
    if (!gridPrincipal_.empty()) return Resultado(gridPrincipal_);
    if (Resultados().empty())
        throw ENError(fmt::format("{} não declara um resultado para a grade", NomeParaMensagens()));
    return *Resultados().front();
}

void TnDMPowerParamGrid::SetGridPrincipal(std::string nome) {
    // Called for its check alone: an unknown name raises before the earlier choice is overwritten.
    Resultado(nome);
    gridPrincipal_ = std::move(nome);
}

} // namespace fw
