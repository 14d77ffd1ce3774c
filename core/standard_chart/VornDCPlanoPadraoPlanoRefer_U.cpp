/*
 * Turns the register's declaration into a lookup's by copying it and replacing the lookup class
 * and menu entry, and fixes the primary key in code.
 */
#include "core/standard_chart/VornDCPlanoPadraoPlanoRefer_U.h"

#include "core/standard_chart/VornDMPlanoPadraoPlanoRefer_U.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCPlanoPadraoPlanoRefer = "TVornDCPlanoPadraoPlanoRefer";

const fw::DeclaracaoTela& DeclaracaoConsultaDCPlanoPadraoPlanoRefer() {
    static const fw::DeclaracaoTela declaracao = [] {
        fw::DeclaracaoTela d = DeclaracaoPlanoPadraoPlanoRefer();
        // The copy is the lookup itself, so it drops the register's lookup class.
        d.classeConsulta.clear();
        d.menu = fw::AcaoMenu{.categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                              .caption = "Plano Referencial",
                              .criarMenu = false,
                              .controlaDireito = false};
        return d;
    }();
    return declaracao;
}

} // namespace

TVornDCPlanoPadraoPlanoRefer::TVornDCPlanoPadraoPlanoRefer(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoConsultaDCPlanoPadraoPlanoRefer()) {}

// Four columns identify a row: the chart and account on one side, the referential plan and its
// account on the other. One standard account can thus have several links.
std::string TVornDCPlanoPadraoPlanoRefer::ChavePrimaria() const {
    return "CODIGOPADRAO;CONTACTB;CODIGOPLANOREFER;CODIGOCONTA";
}

static const fw::RegistrarClasse<TVornDCPlanoPadraoPlanoRefer> regDCPlanoPadraoPlanoRefer{
    kClasseDCPlanoPadraoPlanoRefer, "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoConsultaDCPlanoPadraoPlanoRefer(), kClasseDCPlanoPadraoPlanoRefer)};

} // namespace vorn
