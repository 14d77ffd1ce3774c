/*
 * Builds the holding set-up wizard as a list of existing screens. CriarListaDM runs the base
 * version and then appends six steps, so the order of the calls is the order of the list. The
 * declaration holds just the caption and the menu entry, since the parameters belong to the
 * screens themselves.
 */
#include "core/closing_groups/holding/VornDPWizardGrupoEmpHolding_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPWizardGrupoEmpHolding = "TVornDPWizardGrupoEmpHolding";

const fw::DeclaracaoProcesso& DeclaracaoDPWizardGrupoEmpHolding() {
    static const fw::DeclaracaoProcesso decl{.caption = "Grupo de Empresas Holding",
                                             .menus = {{.categoria = "01 Wizard",
                                                        .caption = "Grupo de Empresas Holding",
                                                        .ordem = 15,
                                                        .controlaDireito = false}}};
    return decl;
}

} // namespace

TVornDPWizardGrupoEmpHolding::TVornDPWizardGrupoEmpHolding(fw::Sessao& s)
    : TnDMPowerParamWizard(s, DeclaracaoDPWizardGrupoEmpHolding()) {}

void TVornDPWizardGrupoEmpHolding::CriarListaDM() {
    TnDMPowerParamWizard::CriarListaDM();
    // Classes are named as text, so a renamed class is not caught by the compiler. The relation
    // steps need a group chart to relate accounts to, so the chart step precedes them.
    AddDM("TVornDMPlanoGrupoEmpresaCfg", "Plano de Contas", false, true);
    AddDM("TVornDMRelacaoEmpConsolidadas", "Grupo Empresarial", false, true);
    AddDP("TVornDPGrupoEmpresaRelacionarPlanoPadrao", "Relacionar Plano Padrão", false);
    AddDP("TVornDPGrupoEmpresaRelacionarPlanoEspecifico", "Relacionar Plano Específico", false);
    AddDP("TVornDPCfgDemonstracoesPlanoGrupoEmp", "Configurar Demonstrações", false);
    AddDM("TVornDMDefPlanoGrupoEmp", "Definição de Contas", false, true);
}

static const fw::RegistrarClasse<TVornDPWizardGrupoEmpHolding> regDPWizardGrupoEmpHolding{
    kClasseDPWizardGrupoEmpHolding, "TnDMPowerParamWizard",
    fw::AcoesDoProcesso(DeclaracaoDPWizardGrupoEmpHolding(), kClasseDPWizardGrupoEmpHolding)};

} // namespace vorn
