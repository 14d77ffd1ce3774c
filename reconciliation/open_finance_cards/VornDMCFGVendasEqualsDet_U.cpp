/*
 * Gives each payment form of a brand and acquirer its accounting table for card sales. Only the
 * row rule is written here: the checks before the post and while saving, with the acquirer locked,
 * come from the base class and call it. The rule itself is in the helper shared with the receipts
 * detail, chosen by a constant. Brand and payment form may be 0, which stands for all.
 */
#include "reconciliation/open_finance_cards/VornDMCFGVendasEqualsDet_U.h"

#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/CamposCfgEquals.h"

namespace vorn {
namespace {

constexpr const char* kCaptionCFGVendasEqualsDet = "Formas de Pagamento - Tabela Contábil Vendas";

// CODIGOTABCTBFIS is required but outside the key, so a payment form has just one accounting table
// here: with form 3 on table 10, a second row for form 3 on table 11 repeats the key. The receipts
// detail has the table in its key and allows both. The first four key fields are the ones the
// master joins on, so they must keep the same names there.
const fw::DeclaracaoTela kDeclDMCFGVendasEqualsDet{
    .tabela = "CFGVENDASEQUALSDET",
    .caption = kCaptionCFGVendasEqualsDet,
    .sql =
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOBANDEIRA,t_t.CODIGOOPERADORA,t_t.CODIGOPAGAMENTO,"
        "t_t.CODIGOTABCTBFIS from CFGVENDASEQUALSDET t_t /*SELECAO*/ ORDER BY "
        "T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,"
        "T_T.CODIGOBANDEIRA,T_T.CODIGOOPERADORA,T_T.CODIGOPAGAMENTO,T_T.CODIGOTABCTBFIS",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOBANDEIRA;CODIGOOPERADORA;CODIGOPAGAMENTO",
    .campos = {CampoEmpresaCfgEquals(),
               CampoEstabCfgEquals(),
               CampoBandeiraCfgEquals(false),
               CampoOperadoraCfgEquals(false),
               {.nome = "CODIGOPAGAMENTO", .required = true},
               CampoTabelaCtbCfgEquals("CODIGOTABCTBFIS", "Tabela Contábil", true)},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = "00 Áreas de Trabalho\\05 Conciliação de Cartão\\01 Configurações",
               .caption = kCaptionCFGVendasEqualsDet,
               .acaoPai = "actTVornDMCFGVendasEquals"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCFGVendasEqualsDet",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "00 Áreas de Trabalho\\05 Conciliação de Cartão\\01 Configurações",
                              .caption = kCaptionCFGVendasEqualsDet})}},
};

} // namespace

void TVornDMCFGVendasEqualsDet::ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) {
    // The helper is built anew on each call with the session's connection, so no state is carried
    // from the check before the post to the one made while saving.
    TVornUtilEqualsFuncoes(GetSessao().GetConexao(), TVornUtilEqualsFuncoes::kCfgVendasDet)
        .ValidarDado(linha, inserindo);
}

// The sales register names this text as its detail class; the two must stay equal.
static const fw::RegistrarCadastro<TVornDMCFGVendasEqualsDet> regDMCFGVendasEqualsDet{
    "TVornDMCFGVendasEqualsDet", kDeclDMCFGVendasEqualsDet};

// Rows for all brands store 0 in a key column, and 0 matches no brand record, so it is listed here
// as a value without a link.
static const fw::RegistrarLigacaoLivre livreBandeiraDMCFGVendasEqualsDet{{.tabela = "CFGVENDASEQUALSDET",
                                                                          .campo = "CODIGOBANDEIRA",
                                                                          .motivo = "0 stands for all brands",
                                                                          .nenhum = {fw::Variant(0)}}};
// Payment form 0 needs its own entry, since each registration covers a single column of the table.
static const fw::RegistrarLigacaoLivre livrePagamentoDMCFGVendasEqualsDet{
    {.tabela = "CFGVENDASEQUALSDET",
     .campo = "CODIGOPAGAMENTO",
     .motivo = "0 stands for all payment forms",
     .nenhum = {fw::Variant(0)}}};

} // namespace vorn
