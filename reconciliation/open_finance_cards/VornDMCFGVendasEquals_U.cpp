/*
 * Holds which acquirer and brand pairs an establishment has set up for card sales; the accounting
 * tables are in the detail rows, joined on the full key. Setup goes through the base class for the
 * save hook and then adds the action that refreshes brands, acquirers and payment forms. The rule
 * on a row is the brand check shared with the receipts register, run before the post and again
 * while saving.
 */
#include "reconciliation/open_finance_cards/VornDMCFGVendasEquals_U.h"

#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/CamposCfgEquals.h"

namespace vorn {
namespace {

// Every field is part of the key, so a row says only that the combination exists and there is
// nothing else in it to edit. The detail join lists the same four fields in the key's order;
// adding a key field here means adding it to the join and to the detail's key.
const fw::DeclaracaoTela kDeclDMCFGVendasEquals{
    .tabela = "CFGVENDASEQUALS",
    .caption = "Relacionamento Vendas",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOOPERADORA,t_t.CODIGOBANDEIRA from "
           "CFGVENDASEQUALS "
           "t_t /*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.CODIGOOPERADORA",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOBANDEIRA;CODIGOOPERADORA",
    .campos = {CampoEmpresaCfgEquals(), CampoEstabCfgEquals(), CampoOperadoraCfgEquals(),
               CampoBandeiraCfgEquals()},
    .detalhes = {{.classe = "TVornDMCFGVendasEqualsDet",
                  .camposLigacao = "CODIGOEMPRESA;CODIGOESTAB;CODIGOBANDEIRA;CODIGOOPERADORA"}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = kMenuCfgEquals,
               .caption = "Relacionamento Vendas",
               .ordem = 2,
               .classeAreaTrabalho = kAreaTrabalhoCartao}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCFGVendasEquals",
                                 .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho",
                                                                .caption = "Relacionamento Vendas"})}},
};

} // namespace

void TVornDMCFGVendasEquals::DepoisConfigurar() {
    // Without this call the save hook would not be in place from the start, only from the first
    // ValidarDado on.
    TVornDMCFGEqualsBase::DepoisConfigurar();
    AdicionarAcaoAtualizar();
}

void TVornDMCFGVendasEquals::ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) {
    // `inserindo` is passed on so that the helper can tell a new row from a stored one being
    // changed.
    TVornUtilEqualsFuncoes::ValidarBandeiraConsolidada(GetSessao().GetConexao(), "CFGVENDASEQUALS", linha,
                                                       inserindo);
}

// The detail's acaoPai holds this name with "act" before it, so the two change together.
static const fw::RegistrarCadastro<TVornDMCFGVendasEquals> regDMCFGVendasEquals{"TVornDMCFGVendasEquals",
                                                                                kDeclDMCFGVendasEquals};

// Brand 0 is a stored code for all brands, not a missing value, and so is exempted by value while
// other codes still count as links.
static const fw::RegistrarLigacaoLivre livreBandeiraDMCFGVendasEquals{{.tabela = "CFGVENDASEQUALS",
                                                                       .campo = "CODIGOBANDEIRA",
                                                                       .motivo = "0 stands for all brands",
                                                                       .nenhum = {fw::Variant(0)}}};

} // namespace vorn
