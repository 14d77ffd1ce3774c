// The names under which sibling modules open the company-chart lookup: the same lookup, with and without the
// selected company.

#include "company_chart/VornDCPlanoEspec_U.h"
#include "framework/dm/Registro.h"

namespace vorn {

static const fw::RegistrarClasse<TVornDCPlanoEspec> regDCPlanoEspecFiltro{
    "TVornDCPlanoEspecFiltro", "TVornDCPlanoEspec",
    fw::AcoesDasEntradas(MenusDCPlanoEspec(), "TVornDCPlanoEspecFiltro", "CodigoEmpresa")};
static const fw::RegistrarClasse<TVornDCPlanoEspecSemFiltrarEmpresa> regDCPlanoEspecFiltroSemFiltrarEmpresa{
    "TVornDCPlanoEspecFiltroSemFiltrarEmpresa", "TVornDCPlanoEspec",
    fw::AcoesDasEntradas(MenusDCPlanoEspec(true), "TVornDCPlanoEspecFiltroSemFiltrarEmpresa",
                         "CodigoEmpresa")};

} // namespace vorn
