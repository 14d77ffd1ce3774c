/*
 * Lets the shared relation screen work on a standard chart. The chosen chart code goes from the
 * panel into the parameter record through ValidarChavePlano, and EscolherPlano hands that record
 * to the factory to get the operations for standard charts. The code must therefore be in the
 * record before the operations are chosen.
 */
#include "core/closing_groups/holding/VornDPGrupoEmpresaRelacionarPlanoPadrao_U.h"

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoFactory_U.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"

namespace vorn {
namespace {

// The wizard adds this screen by the same text, so the two must change together.
constexpr const char* kClasseDPGrupoEmpresaRelacionarPlanoPadrao = "TVornDPGrupoEmpresaRelacionarPlanoPadrao";

const fw::DeclaracaoProcesso& DeclaracaoDPGrupoEmpresaRelacionarPlanoPadrao() {
    // The two key lists pair up by position: CodigoPadrao takes pCodigoPadrao and ContaCtb takes
    // pContaCtb, so a change to one list needs the matching change in the other.
    static const fw::DeclaracaoProcesso decl = DeclaracaoGrupoEmpresaRelacionarPlano(
        "Relacionar Plano Padrão", {.alias = "pCodigoPadrao", .dicionario = "CODIGOPADRAO"},
        // The accounts of the chosen standard chart.
        {.dicionario = "CONTACTBPADRAO",
         .consulta = {.classe = "TVornDCPlanoPadrao",
                      .camposChave = "CodigoPadrao;ContaCtb",
                      .camposLigacao = "pCodigoPadrao;pContaCtb"}},
        15, "CdsPlanoPadrao");
    return decl;
}

} // namespace

TVornDPGrupoEmpresaRelacionarPlanoPadrao::TVornDPGrupoEmpresaRelacionarPlanoPadrao(fw::Sessao& s)
    : TVornDPGrupoEmpresaRelacionarPlanoBase(s, DeclaracaoDPGrupoEmpresaRelacionarPlanoPadrao()) {}

IRelacionarPlanoOperacoesFactory&
TVornDPGrupoEmpresaRelacionarPlanoPadrao::EscolherPlano(TnGrupoEmpresaRelacionarPlanoFactory& fabrica) const {
    return fabrica.PlanoPadrao(RecParams());
}

void TVornDPGrupoEmpresaRelacionarPlanoPadrao::ValidarChavePlano(TRecParams& params) {
    params.CodigoPlanoPadrao = Param("pCodigoPadrao").GetAsInteger();
    if (params.CodigoPlanoPadrao == 0)
        throw fw::EnParam("pCodigoPadrao", "Valor inválido para Plano Padrão!");
}

static const fw::RegistrarClasse<TVornDPGrupoEmpresaRelacionarPlanoPadrao>
    regDPGrupoEmpresaRelacionarPlanoPadrao{
        kClasseDPGrupoEmpresaRelacionarPlanoPadrao, "TnDMPowerParamTab",
        fw::AcoesDoProcesso(DeclaracaoDPGrupoEmpresaRelacionarPlanoPadrao(),
                            kClasseDPGrupoEmpresaRelacionarPlanoPadrao)};

} // namespace vorn
