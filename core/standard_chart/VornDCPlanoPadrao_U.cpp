#include "core/standard_chart/VornDCPlanoPadrao_U.h"

#include "core/standard_chart/VornDMPlanoPadrao_U.h"
#include "framework/data/Dicionario.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela& DeclaracaoConsultaDCPlanoPadrao() {
    static const fw::DeclaracaoTela declaracao = [] {
        fw::DeclaracaoTela d = DeclaracaoPlanoPadrao();
        d.classeConsulta.clear();
        d.menu = fw::AcaoMenu{.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                              .caption = "Plano de Contas Padrão",
                              .criarMenu = false,
                              .controlaDireito = false};
        return d;
    }();
    return declaracao;
}

} // namespace

TVornDCPlanoPadrao::TVornDCPlanoPadrao(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoConsultaDCPlanoPadrao()) {}

static const fw::RegistrarClasse<TVornDCPlanoPadrao> regDCPlanoPadrao{
    "TVornDCPlanoPadrao", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoConsultaDCPlanoPadrao(), "TVornDCPlanoPadrao")};

static const fw::RegistroLigacao ligacaoDCPlanoPadrao{"CONTACTBPADRAO",
                                                      {.classeConsulta = "VornDCPlanoPadrao",
                                                       .classeCadastro = "VornDMPlanoPadrao",
                                                       .camposChave = "CodigoPadrao;ContaCtb",
                                                       .campoResultado = "DescrConta"}};

} // namespace vorn
