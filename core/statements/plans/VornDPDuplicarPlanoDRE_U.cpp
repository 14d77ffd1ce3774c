#include "core/statements/plans/VornDPDuplicarPlanoDRE_U.h"

#include "core/statements/plans/VornDuplicarPlanoDRE_U.h"
#include "framework/base/Texto.h"
#include "framework/dm/DeclaracaoProcesso.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPDuplicarPlanoDRE{
    .caption = "Duplicar Plano",
    .itens = {{.alias = "pPlanoOrigem",
               .caption = "Demonstração Origem",
               .dicionario = "CODIGODRE",
               .requerido = true},
              {.alias = "pPlanoDestino",
               .caption = "Demonstração Destino",
               .dicionario = "CODIGODRE",
               .requerido = true}},
};

} // namespace

TVornDPDuplicarPlanoDRE::TVornDPDuplicarPlanoDRE(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarPlanoDRE) {}

// A code that is not a number counts 0, which copies nothing.
void TVornDPDuplicarPlanoDRE::ExecutarProcesso() {
    const int origem = fw::InteiroOuZero(fw::Trim(Param("pPlanoOrigem").GetAsString()));
    const int destino = fw::InteiroOuZero(fw::Trim(Param("pPlanoDestino").GetAsString()));
    NovoDuplicarPlanoDRE(GetSessao())->Executar(origem, destino);
    Msg(fw::TipoMensagem::Sucesso, "Demonstração duplicada.");
}

static const fw::RegistrarClasse<TVornDPDuplicarPlanoDRE> regDPDuplicarPlanoDRE{
    "TVornDPDuplicarPlanoDRE", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarPlanoDRE, "TVornDPDuplicarPlanoDRE")};

} // namespace vorn
