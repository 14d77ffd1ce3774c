/*
 * Registers the maintenance screen of CFGVARIACAOCAMBIALPADRAO, whose rows are keyed by standard
 * chart and account. The chart description defined here drives the shared code: its column becomes
 * the first key field and its account table goes with it to the base class, which uses the
 * description when it validates a row. The registrations at the end run during static
 * initialisation and tie the rows to the accounts and histories they name.
 */
#include "core/closing_groups/functional_currency/VornDMCfgVariacaoCambialPadrao_U.h"

#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The column name is more than a label: DeclaracaoCfgVariacaoCambial compares it with CODIGOPADRAO
// to decide whether the chart field is visible. Keep this object above the registration below,
// since objects in one source file are initialised in order of definition and the registration's
// initialiser reads it.
const TPlanoCfgVariacaoCambial kPlanoCfgVariacaoPadrao{.colunaPlano = "CODIGOPADRAO",
                                                       .tabelaContas = "PLANOPADRAO"};

// Returns the shared declaration as built, adding no foreign keys to it. For this register the
// checks on accounts and histories that this code brings in are those of the base class's
// ValidarDado.
fw::DeclaracaoTela DeclaracaoCfgVariacaoCambialPadrao() {
    return DeclaracaoCfgVariacaoCambial(
        "CFGVARIACAOCAMBIALPADRAO", kPlanoCfgVariacaoPadrao, "CONTACTBPADRAO",
        {.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
         .caption = "Configuração Variação Cambial",
         .ordem = 100},
        {.classe = "TVornDCCfgVariacaoCambialPadrao",
         .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                        .caption = "Configuração Variação Cambial",
                                        .ordem = 60,
                                        .controlaDireito = false})},
         .indices = {{.nome = "Conta Contábil", .campos = "CodigoPadrao;ContaCtb"}}},
        "");
}

} // namespace

// The base class keeps its own copy of the chart description, taken by value, so a screen instance
// does not depend on this constant after construction.
TVornDMCfgVariacaoCambialPadrao::TVornDMCfgVariacaoCambialPadrao(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TVornDMCfgVariacaoCambial(s, d, kPlanoCfgVariacaoPadrao) {}

static const fw::RegistrarCadastro<TVornDMCfgVariacaoCambialPadrao> regDMCfgVariacaoCambialPadrao{
    "TVornDMCfgVariacaoCambialPadrao", DeclaracaoCfgVariacaoCambialPadrao()};

// A standard account's configuration goes with it; the accounts it posts against stay while it names them.
// These uses only guard the delete: the standard-account fields elsewhere keep the checks they have.
static const fw::RegistrarUso usoCfgVariacaoPadraoConta{{.tipo = "CONTACTBPADRAO",
                                                         .tabela = "CFGVARIACAOCAMBIALPADRAO",
                                                         .colunas = "CODIGOPADRAO;CONTACTB",
                                                         .acao = fw::AcaoUso::Excluir,
                                                         .checarCampos = false}};
// An account can be named as debit in one row and as credit in another, so each column has its own
// use. The chart column comes along because an account code identifies an account only within its
// standard chart.
static const fw::RegistrarUso usoCfgVariacaoPadraoDeb{{.tipo = "CONTACTBPADRAO",
                                                       .tabela = "CFGVARIACAOCAMBIALPADRAO",
                                                       .colunas = "CODIGOPADRAO;CONTACTBDEB",
                                                       .descricao = "configuração da variação cambial",
                                                       .checarCampos = false}};
static const fw::RegistrarUso usoCfgVariacaoPadraoCred{{.tipo = "CONTACTBPADRAO",
                                                        .tabela = "CFGVARIACAOCAMBIALPADRAO",
                                                        .colunas = "CODIGOPADRAO;CONTACTBCRED",
                                                        .descricao = "configuração da variação cambial",
                                                        .checarCampos = false}};
// Histories are not tied to a chart, so one column is enough. checarCampos keeps its default here,
// unlike in the three account uses above, which turn it off.
static const fw::RegistrarUso usoCfgVariacaoPadraoHistDeb{{.tipo = "CODIGOHISTCTB",
                                                           .tabela = "CFGVARIACAOCAMBIALPADRAO",
                                                           .colunas = "CODIGOHISTDEB",
                                                           .descricao = "configuração da variação cambial"}};
static const fw::RegistrarUso usoCfgVariacaoPadraoHistCred{{.tipo = "CODIGOHISTCTB",
                                                            .tabela = "CFGVARIACAOCAMBIALPADRAO",
                                                            .colunas = "CODIGOHISTCRED",
                                                            .descricao = "configuração da variação cambial"}};

} // namespace vorn
