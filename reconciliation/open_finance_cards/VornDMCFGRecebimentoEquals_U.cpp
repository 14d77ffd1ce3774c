/*
 * Holds the receipts configuration by establishment, acquirer and brand, with the payment forms as
 * detail rows joined on the full key. Setup goes through the base class, which installs the save
 * hook, and then adds the action that refreshes the reference data. The rule on a row is the brand
 * check shared with the sales register, told which table to look in; the base class runs it before
 * the post and again while saving.
 */
#include "reconciliation/open_finance_cards/VornDMCFGRecebimentoEquals_U.h"

#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/CamposCfgEquals.h"

namespace vorn {
namespace {

// The three posting-table columns have names of their own, so each borrows the dictionary entry of
// CODIGOTABCTBFIS. They are loaded with the row but neither shown nor editable; the tables a user
// picks are in the detail rows.
fw::CampoTela TabelaOcultaCfgRecebimento(const char* nome) {
    return {.nome = nome, .dicionario = "CODIGOTABCTBFIS", .readOnly = true, .visible = false};
}

// The detail is joined on all four key fields, which also open the detail's own key, so a detail
// row belongs to exactly one master row. The class text in detalhes must equal the name under
// which the detail is registered.
const fw::DeclaracaoTela kDeclDMCFGRecebimentoEquals{
    .tabela = "CFGRECEBIMENTOEQUALS",
    .caption = "Relacionamento Recebimentos",
    .sql = "Select "
           "t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOOPERADORA,t_t.CODIGOBANDEIRA,t_t.CODIGOTABCTBDEBV,"
           "t_t.CODIGOTABCTBCREDV,t_t.CODIGOTABCTBDEBP from CFGRECEBIMENTOEQUALS t_t /*SELECAO*/ ORDER BY "
           "T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.CODIGOOPERADORA,T_T.CODIGOBANDEIRA",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOOPERADORA;CODIGOBANDEIRA",
    .campos = {CampoEmpresaCfgEquals(), CampoEstabCfgEquals(), CampoOperadoraCfgEquals(),
               CampoBandeiraCfgEquals(), TabelaOcultaCfgRecebimento("CODIGOTABCTBDEBV"),
               TabelaOcultaCfgRecebimento("CODIGOTABCTBCREDV"),
               TabelaOcultaCfgRecebimento("CODIGOTABCTBDEBP")},
    .detalhes = {{.classe = "TVornDMCFGRecebimentoEqualsDet",
                  .camposLigacao = "CODIGOEMPRESA;CODIGOESTAB;CODIGOOPERADORA;CODIGOBANDEIRA"}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = kMenuCfgEquals,
               .caption = "Relacionamento Recebimentos",
               .ordem = 3,
               .classeAreaTrabalho = kAreaTrabalhoCartao}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCFGRecebimentoEquals",
                                 .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho",
                                                                .caption = "Relacionamento Recebimentos"})}},
};

} // namespace

void TVornDMCFGRecebimentoEquals::DepoisConfigurar() {
    // The base setup must be called, as it installs the save hook; the action is added once it is
    // done.
    TVornDMCFGEqualsBase::DepoisConfigurar();
    AdicionarAcaoAtualizar();
}

void TVornDMCFGRecebimentoEquals::ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) {
    // The table name is the only thing that sets this rule apart from the sales register's, so a
    // change in the helper reaches both registers.
    TVornUtilEqualsFuncoes::ValidarBandeiraConsolidada(GetSessao().GetConexao(), "CFGRECEBIMENTOEQUALS",
                                                       linha, inserindo);
}

// The detail's acaoPai is built on this registered name, so renaming one means renaming the other.
static const fw::RegistrarCadastro<TVornDMCFGRecebimentoEquals> regDMCFGRecebimentoEquals{
    "TVornDMCFGRecebimentoEquals", kDeclDMCFGRecebimentoEquals};

// A row with brand 0 applies to all brands and has no brand record behind it, so 0 is listed as a
// value without a link.
static const fw::RegistrarLigacaoLivre livreBandeiraDMCFGRecebimentoEquals{
    {.tabela = "CFGRECEBIMENTOEQUALS",
     .campo = "CODIGOBANDEIRA",
     .motivo = "0 stands for all brands",
     .nenhum = {fw::Variant(0)}}};

} // namespace vorn
