/*
 * Publishes per-company results on a process as objects found by name: one list of all data sets,
 * and one grid per company under "Grid" plus its code. The grid configuration action, where the
 * process has one, runs last.
 */
#include "core/statements/consultations/ListaCdsEmpresas.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

#include <fmt/format.h>

namespace vorn {

void PublicarConsultaPorEmpresa(fw::TnDMPowerParam& processo, const TnCdsEmpresas& cds,
                                const TnGridsEmpresas& grids) {
    auto lista = std::make_shared<TnListaCdsEmpresas>();
    // The list holds bare pointers, so the data sets in cds must outlive it.
    for (const auto& [empresa, ds] : cds)
        lista->emplace_back(empresa, ds.get());
    processo.SetObjeto(kObjLstCds, lista);
    for (const auto& [empresa, grid] : grids)
        processo.SetObjeto(fmt::format("Grid{}", empresa), grid);
    if (processo.FindAction("actConfigurarCxGrid") != nullptr) processo.ExecutarAction("actConfigurarCxGrid");
}

} // namespace vorn
