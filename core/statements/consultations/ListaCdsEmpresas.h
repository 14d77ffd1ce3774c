#pragma once
// What a statement consultation hands its result form as the named object "LstCds": each company's
// dataset, in the order computed. The grid of a company, with its bands, is the named object "Grid" + code.

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace fw {
class TnClientDataSet;
class TnDMPowerParam;
class TnGerentecxGrid;
} // namespace fw

namespace vorn {

using TnListaCdsEmpresas = std::vector<std::pair<int, fw::TnClientDataSet*>>;

inline constexpr const char* kObjLstCds = "LstCds";

using TnCdsEmpresas = std::vector<std::pair<int, std::unique_ptr<fw::TnClientDataSet>>>;
using TnGridsEmpresas = std::map<int, std::shared_ptr<fw::TnGerentecxGrid>>;

// Publishes the companies' datasets and grids, and lets the result form, where there is one, build a tab per
// company.
void PublicarConsultaPorEmpresa(fw::TnDMPowerParam& processo, const TnCdsEmpresas& cds,
                                const TnGridsEmpresas& grids);

} // namespace vorn
