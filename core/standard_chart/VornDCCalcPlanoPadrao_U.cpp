/*
 * Offers the calculated-account declaration as a lookup, by copying it and changing what differs.
 * The class and its registration share that one copy.
 */
#include "core/standard_chart/VornDCCalcPlanoPadrao_U.h"

#include "core/standard_chart/VornDMCalcPlanoPadrao_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoConsultaDCCalcPlanoPadrao() {
    static const fw::DeclaracaoTela declaracao = [] {
        fw::DeclaracaoTela d = DeclaracaoCalcPlanoPadrao();
        // The copy drops the link to a lookup class, being the lookup itself.
        d.classeConsulta.clear();
        // The caption is read from the old menu before the assignment replaces it, so the source
        // declaration must have one.
        d.menu = fw::AcaoMenu{.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                              .caption = d.menu->caption,
                              .criarMenu = false,
                              .controlaDireito = false};
        return d;
    }();
    return declaracao;
}

} // namespace

TVornDCCalcPlanoPadrao::TVornDCCalcPlanoPadrao(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoConsultaDCCalcPlanoPadrao()) {}

static const fw::RegistrarClasse<TVornDCCalcPlanoPadrao> regDCCalcPlanoPadrao{
    "TVornDCCalcPlanoPadrao", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoConsultaDCCalcPlanoPadrao(), "TVornDCCalcPlanoPadrao")};

} // namespace vorn
