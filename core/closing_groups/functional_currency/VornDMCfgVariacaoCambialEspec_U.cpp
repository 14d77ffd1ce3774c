/*
 * Registers the maintenance screen of CFGVARIACAOCAMBIALESPEC, whose rows are keyed by company and
 * account. The shared DeclaracaoCfgVariacaoCambial supplies the fields and the key; the code here
 * adds menus, a consultation and the foreign keys, and the base class checks each row when it is
 * validated. One chart description feeds both the declaration and the constructor, so the fields
 * shown and the checks made refer to the same chart. The namespace-scope objects at the end take
 * effect during static initialisation, with no call from elsewhere in this code.
 */
#include "core/closing_groups/functional_currency/VornDMCfgVariacaoCambialEspec_U.h"

#include "framework/data/UsosReferencia.h"
#include "framework/db/Esquema.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// A reference, not a copy: the company chart is described in one place, and a change there reaches
// both this screen's fields and its row checks.
const TPlanoCfgVariacaoCambial& kPlanoCfgVariacaoEspec = kPlanoCfgVariacaoCambialEspec;

fw::DeclaracaoTela DeclaracaoCfgVariacaoCambialEspec() {
    auto d = DeclaracaoCfgVariacaoCambial(
        "CFGVARIACAOCAMBIALESPEC", kPlanoCfgVariacaoEspec, "CONTACTB",
        {.categoria = "10 Cadastros\\30 Plano de Contas Específico",
         .caption = "Configuração Variação Cambial",
         .ordem = 80,
         .separador = true},
        {.classe = "TVornDCCfgVariacaoCambialEspec",
         .menus = {fw::EntradaConsulta(
             {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
              .caption = "Configuração Variação Cambial",
              .ordem = 45,
              .controlaDireito = false})},
         .indices = {{.nome = "Conta Contábil", .campos = "CodigoEmpresa;ContaCtb"}}},
        "CodigoEmpresa");
    // Pairs the company column with the given account column, so an account is looked up in the
    // row's own company. A row of company 1 with CONTACTBDEB 500 needs the pair (1, 500) in
    // PLANOESPEC; account 500 of company 2 does not satisfy it.
    const auto conta = [](const char* nome, const char* coluna) {
        return fw::ChaveEstrangeiraDef{.nome = nome,
                                       .colunas = {"CODIGOEMPRESA", coluna},
                                       .tabelaRef = "PLANOESPEC",
                                       .colunasRef = {"CODIGOEMPRESA", "CONTACTB"}};
    };
    // Histories are referenced by their code alone, without the company, so one history can serve
    // the configurations of several companies.
    const auto historico = [](const char* nome, const char* coluna) {
        return fw::ChaveEstrangeiraDef{
            .nome = nome, .colunas = {coluna}, .tabelaRef = "HISTORICOCTB", .colunasRef = {"CODIGOHISTCTB"}};
    };
    // Added after the shared call because that function takes no foreign keys. Three constraints
    // point at the same account table and two at the same history table, so each needs its own
    // name.
    d.chavesEstrangeiras = {conta("FKCFGVARCAMBCTACTBPLANOESPEC", "CONTACTB"),
                            conta("FKCFGVARCAMBCTADEBPLANOESPEC", "CONTACTBDEB"),
                            conta("FKCFGVARCAMBCTACREDPLANOESPEC", "CONTACTBCRED"),
                            historico("FKCFGVARESPECHISTDEBHISTCTB", "CODIGOHISTDEB"),
                            historico("FKCFGVARESPECHISTCREDHISTCTB", "CODIGOHISTCRED")};
    return d;
}

} // namespace

TVornDMCfgVariacaoCambialEspec::TVornDMCfgVariacaoCambialEspec(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TVornDMCfgVariacaoCambial(s, d, kPlanoCfgVariacaoEspec) {}

static const fw::RegistrarCadastro<TVornDMCfgVariacaoCambialEspec> regDMCfgVariacaoCambialEspec{
    "TVornDMCfgVariacaoCambialEspec", DeclaracaoCfgVariacaoCambialEspec()};

// An account's configuration goes with it; the accounts and histories it posts against stay while it does.
static const fw::RegistrarUso usoCfgVariacaoEspecConta{{.tipo = "CONTACTB",
                                                        .tabela = "CFGVARIACAOCAMBIALESPEC",
                                                        .colunas = "CODIGOEMPRESA;CONTACTB",
                                                        .acao = fw::AcaoUso::Excluir}};
// Debit and credit uses carry a description in place of the Excluir action given above: losing a
// counterpart account must not silently remove another account's configuration.
static const fw::RegistrarUso usoCfgVariacaoEspecDeb{{.tipo = "CONTACTB",
                                                      .tabela = "CFGVARIACAOCAMBIALESPEC",
                                                      .colunas = "CODIGOEMPRESA;CONTACTBDEB",
                                                      .descricao = "configuração da variação cambial"}};
static const fw::RegistrarUso usoCfgVariacaoEspecCred{{.tipo = "CONTACTB",
                                                       .tabela = "CFGVARIACAOCAMBIALESPEC",
                                                       .colunas = "CODIGOEMPRESA;CONTACTBCRED",
                                                       .descricao = "configuração da variação cambial"}};
// Registered under CODIGOHISTCTB, although the screen's history fields take their definition from
// CODIGOHISTCTBATIVO. A change to either type name has to consider both places.
static const fw::RegistrarUso usoCfgVariacaoEspecHistDeb{{.tipo = "CODIGOHISTCTB",
                                                          .tabela = "CFGVARIACAOCAMBIALESPEC",
                                                          .colunas = "CODIGOHISTDEB",
                                                          .descricao = "configuração da variação cambial"}};
static const fw::RegistrarUso usoCfgVariacaoEspecHistCred{{.tipo = "CODIGOHISTCTB",
                                                           .tabela = "CFGVARIACAOCAMBIALESPEC",
                                                           .colunas = "CODIGOHISTCRED",
                                                           .descricao = "configuração da variação cambial"}};

} // namespace vorn
