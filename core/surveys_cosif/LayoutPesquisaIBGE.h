#pragma once
// Shared pieces of the survey layouts: the identification block every survey line opens with, the closing
// field, and the makers of the six generators.

#include "core/surveys_cosif/VornPesquisaIBGEInterfaces_U.h"

#include <memory>
#include <vector>

namespace vorn {

// The identification fields in the order of the survey lines, then the closing field "Fim".
std::vector<CampoPesquisaIBGE> LayoutPadraoPesquisaIBGE();

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACCompleto();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACSimplificado();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAS();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAIC();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPIACompleto();
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPIASimplificado();

} // namespace vorn
