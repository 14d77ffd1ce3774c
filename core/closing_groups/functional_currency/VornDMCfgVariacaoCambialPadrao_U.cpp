#include "core/closing_groups/functional_currency/VornDMCfgVariacaoCambialPadrao_U.h"

#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const TPlanoCfgVariacaoCambial kPlanoCfgVariacaoPadrao{.colunaPlano = "CODIGOPADRAO",
                                                       .tabelaContas = "PLANOPADRAO"};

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

TVornDMCfgVariacaoCambialPadrao::TVornDMCfgVariacaoCambialPadrao(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TVornDMCfgVariacaoCambial(s, d, kPlanoCfgVariacaoPadrao) {}

static const fw::RegistrarCadastro<TVornDMCfgVariacaoCambialPadrao> regDMCfgVariacaoCambialPadrao{
    "TVornDMCfgVariacaoCambialPadrao", DeclaracaoCfgVariacaoCambialPadrao()};

static const fw::RegistrarUso usoCfgVariacaoPadraoHistDeb{{.tipo = "CODIGOHISTCTB",
                                                           .tabela = "CFGVARIACAOCAMBIALPADRAO",
                                                           .colunas = "CODIGOHISTDEB",
                                                           .descricao = "configuração da variação cambial"}};
static const fw::RegistrarUso usoCfgVariacaoPadraoHistCred{{.tipo = "CODIGOHISTCTB",
                                                            .tabela = "CFGVARIACAOCAMBIALPADRAO",
                                                            .colunas = "CODIGOHISTCRED",
                                                            .descricao = "configuração da variação cambial"}};

} // namespace vorn
