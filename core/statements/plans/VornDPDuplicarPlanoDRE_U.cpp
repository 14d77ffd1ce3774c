/*
 * Runs the copy of one statement plan into another as a parameter process: the declaration
 * supplies two required plan codes and the menu entry, and the run turns the codes into integers
 * and hands them to the object built for the session.
 */
#include "core/statements/plans/VornDPDuplicarPlanoDRE_U.h"

#include "core/statements/plans/VornDuplicarPlanoDRE_U.h"
#include "framework/base/Texto.h"
#include "framework/dm/DeclaracaoProcesso.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPDuplicarPlanoDRE{
    .caption = "Duplicar Plano Demonstrações Contábeis",
    .itens = {{.alias = "pPlanoOrigem",
               .caption = "Demonstração Origem",
               .dicionario = "CODIGODRE",
               .requerido = true},
              {.alias = "pPlanoDestino",
               .caption = "Demonstração Destino",
               .dicionario = "CODIGODRE",
               .requerido = true}},
    .menus = {{.categoria = "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações",
               .caption = "Duplicar Plano Demonstrações Contábeis",
               .ordem = 0}},
};

} // namespace

TVornDPDuplicarPlanoDRE::TVornDPDuplicarPlanoDRE(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarPlanoDRE) {}

// A code that is not a number counts 0, which copies nothing and reports nothing.
void TVornDPDuplicarPlanoDRE::ExecutarProcesso() {
    const int origem = fw::InteiroOuZero(fw::Trim(Param("pPlanoOrigem").GetAsString()));
    const int destino = fw::InteiroOuZero(fw::Trim(Param("pPlanoDestino").GetAsString()));
    // An exception from the copy leaves the method here, so the success message is reached only
    // once the copy has returned.
    NovoDuplicarPlanoDRE(GetSessao())->Executar(origem, destino);
    // The copy is called whatever the codes are, hence the test here: with 10 and 0 no success is
    // announced.
    if (origem != 0 && destino != 0) Msg(fw::TipoMensagem::Sucesso, "Demonstração duplicada.");
}

static const fw::RegistrarClasse<TVornDPDuplicarPlanoDRE> regDPDuplicarPlanoDRE{
    "TVornDPDuplicarPlanoDRE", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarPlanoDRE, "TVornDPDuplicarPlanoDRE")};

} // namespace vorn
