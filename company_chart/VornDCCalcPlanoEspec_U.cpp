/*
 * Offers the calculated accounts as a lookup that borrows its whole declaration from
 * DeclaracaoCalcPlanoEspec, so this class adds only the menu entry and the registration.
 */
#include "company_chart/VornDCCalcPlanoEspec_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "company_chart/VornDMCalcPlanoEspec_U.h"
#include "framework/session/Personalizacao.h"

namespace fw {
namespace {

std::vector<ItemMenu> MenuDCCalcPlanoEspec() {
    using enum ModuloSistema;
    return {{.modulos = {static_cast<int>(Vorn), static_cast<int>(Prael), static_cast<int>(Lomba)},
             .categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
             .caption = "Contas Calculadas Plano Específico"}};
}

} // namespace

TVornDCCalcPlanoEspec::TVornDCCalcPlanoEspec(Sessao& sessao)
    : TnDCClientDataSet(sessao, DeclaracaoCalcPlanoEspec()) {}

// The class name is given twice, to the registration and to the menu actions; a rename has to
// change both.
static const RegistrarClasse<TVornDCCalcPlanoEspec> regDCCalcPlanoEspec{
    "TVornDCCalcPlanoEspec", "TnDMClientDataSet",
    AcoesPorModulo("TVornDCCalcPlanoEspec", MenuDCCalcPlanoEspec())};

} // namespace fw
