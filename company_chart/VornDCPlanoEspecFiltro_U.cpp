// The names under which sibling modules open the company-chart lookup in the chart grid with the option
// "Sintética", with and without the selected company.

#include "company_chart/VornDCPlanoEspec_U.h"
#include "framework/dm/Registro.h"

namespace vorn {

static const fw::RegistrarClasse<TVornDCPlanoEspecFiltro> regDCPlanoEspecFiltro{
    "TVornDCPlanoEspecFiltro", "TVornDCPlanoEspec",
    fw::AcoesDasEntradas(MenusDCPlanoEspec(false, true), "TVornDCPlanoEspecFiltro", "CodigoEmpresa")};
static const fw::RegistrarClasse<TVornDCPlanoEspecFiltroSemFiltrarEmpresa>
    regDCPlanoEspecFiltroSemFiltrarEmpresa{"TVornDCPlanoEspecFiltroSemFiltrarEmpresa", "TVornDCPlanoEspec",
                                           fw::AcoesDasEntradas(MenusDCPlanoEspec(true),
                                                                "TVornDCPlanoEspecFiltroSemFiltrarEmpresa",
                                                                "CodigoEmpresa")};

} // namespace vorn
