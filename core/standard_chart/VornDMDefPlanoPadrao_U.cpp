#include "core/standard_chart/VornDMDefPlanoPadrao_U.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoDefPlanoPadrao() {
    static const fw::DeclaracaoTela declaracao =
        DeclaracaoDefinicao("DEFPLANOPADRAO", "CODIGOPADRAO", "CONTACTBPADRAO", "TVornDCDefPlanoPadrao",
                            fw::AcaoMenu{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
                                         .caption = "Definição de Contas Padrões",
                                         .ordem = 40,
                                         .separador = true},
                            {});
    return declaracao;
}

TVornDMDefPlanoPadrao::TVornDMDefPlanoPadrao(fw::Sessao& s)
    : TVornDMDefPlano(s, DeclaracaoDefPlanoPadrao(),
                      {.tipoProcesso = kDefinicaoPadrao,
                       .colunaPlano = "CODIGOPADRAO",
                       .tabelaContas = "PLANOPADRAO",
                       .msgContaTitulo = msgDefinicao::VornSDefPlanoPadraoNaoContaTituto,
                       .msgTipoJaCadastrado = msgDefinicao::VornSDefPlanoPadraoTipoContaCad}) {}

static const fw::RegistrarClasse<TVornDMDefPlanoPadrao> regDMDefPlanoPadrao{
    "TVornDMDefPlanoPadrao", "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoDefPlanoPadrao(), "TVornDMDefPlanoPadrao")};

} // namespace vorn
