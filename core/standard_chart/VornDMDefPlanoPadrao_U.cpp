/*
 * Fits the shared definition logic to the standard charts: the constructor gives the base the
 * chart column, the account table and the refusal texts, and the registration declares the screen.
 * It overrides nothing, so the base's checks apply as they are.
 */
#include "core/standard_chart/VornDMDefPlanoPadrao_U.h"

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {

TVornDMDefPlanoPadrao::TVornDMDefPlanoPadrao(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TVornDMDefPlano(s, d,
                      {.tipoProcesso = kDefinicaoPadrao,
                       .colunaPlano = "CODIGOPADRAO",
                       .tabelaContas = "PLANOPADRAO",
                       .msgContaTitulo = msgDefinicao::VornSDefPlanoPadraoNaoContaTituto,
                       .msgTipoJaCadastrado = msgDefinicao::VornSDefPlanoPadraoTipoContaCad}) {}

// Both lookup indexes begin with CodigoPadrao because rows of several charts share the table; an
// account or role alone would mix the charts.
static const fw::RegistrarCadastro<TVornDMDefPlanoPadrao> regDMDefPlanoPadrao{
    "TVornDMDefPlanoPadrao",
    DeclaracaoDefinicao(
        "DEFPLANOPADRAO", "CODIGOPADRAO", "CONTACTBPADRAO",
        {.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
         .caption = "Definição de Contas Padrões",
         .ordem = 40,
         .separador = true},
        {.classe = "TVornDCDefPlanoPadrao",
         .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                        .caption = "Definição de Contas Padrões",
                                        .ordem = 40})},
         .indices = {{.nome = "Conta Contábil", .campos = "CodigoPadrao;ContaCtb"},
                     {.nome = "Tipo de Conta", .campos = "CodigoPadrao;TipoConta"}}},
        {})};

} // namespace vorn
