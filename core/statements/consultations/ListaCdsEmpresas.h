#pragma once
// What a statement consultation hands its result form as the named object "LstCds": each company's
// dataset, in the order computed. The grid of a company, with its bands, is the named object "Grid" + code.

#include <utility>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

using TnListaCdsEmpresas = std::vector<std::pair<int, fw::TnClientDataSet*>>;

inline constexpr const char* kObjLstCds = "LstCds";

} // namespace vorn
