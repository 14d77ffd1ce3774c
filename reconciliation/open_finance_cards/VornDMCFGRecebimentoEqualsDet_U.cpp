/*
 * Links payment forms to accounting tables for card receipts and decides when the bank account
 * must be given. Before a post, ValidarDado tidies the account number, runs the shared check of
 * the base class, which comes back to ValidarLinha, and then asks the database whether the same
 * payment form is already linked. A first link may leave the bank data out; a further one is
 * refused without it. Brand and payment form accept 0 as a stored value meaning all.
 */
#include "reconciliation/open_finance_cards/VornDMCFGRecebimentoEqualsDet_U.h"

#include "framework/base/Texto.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/CamposCfgEquals.h"

namespace vorn {
namespace {

constexpr const char* kCaptionCFGRecebimentoEqualsDet = "Formas de Pagamento - Tabela Contábil Recebimentos";
// The same path serves the register's menu and the lookup's; each doubled backslash is one
// separator.
constexpr const char* kMenuCFGRecebimentoEqualsDet =
    "00 Áreas de Trabalho\\05 Conciliação de Cartão\\01 Configurações";

// CODIGOTABCTBFIS is part of the key, so one payment form may have several accounting tables: form
// 3 with table 10 and form 3 with table 11 are two valid rows. The bank, branch and account are
// outside the key, so they cannot tell two rows apart. The acaoPai text is the master's class name
// with "act" before it and has to follow that name if it changes.
const fw::DeclaracaoTela kDeclDMCFGRecebimentoEqualsDet{
    .tabela = "CFGRECEBIMENTOEQUALSDET",
    .caption = kCaptionCFGRecebimentoEqualsDet,
    .sql =
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOOPERADORA,t_t.CODIGOBANDEIRA,t_t.CODIGOPAGAMENTO,"
        "t_t.CODIGOTABCTBFIS,t_t.CODIGOBANCO,t_t.AGENCIA,t_t.CONTACORRENTE from CFGRECEBIMENTOEQUALSDET t_t "
        "/*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.CODIGOOPERADORA,T_T.CODIGOBANDEIRA,"
        "T_T.CODIGOPAGAMENTO,T_T.CODIGOTABCTBFIS",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOOPERADORA;CODIGOBANDEIRA;CODIGOPAGAMENTO;CODIGOTABCTBFIS",
    .campos = {CampoEmpresaCfgEquals(),
               CampoEstabCfgEquals(),
               CampoOperadoraCfgEquals(false),
               CampoBandeiraCfgEquals(false),
               {.nome = "CODIGOPAGAMENTO", .required = true},
               CampoTabelaCtbCfgEquals("CODIGOTABCTBFIS", "Tabela Contábil", true),
               {.nome = "CODIGOBANCO",
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Banco", .tipo = fw::TipoCampo::Smallint, .tamanho = 4}},
               {.nome = "AGENCIA",
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Agência", .tipo = fw::TipoCampo::String, .tamanho = 20}},
               {.nome = "CONTACORRENTE",
                .definicao = fw::TnFieldDefinicao{.caption = "Conta Corrente",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 20}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = kMenuCFGRecebimentoEqualsDet,
               .caption = kCaptionCFGRecebimentoEqualsDet,
               .acaoPai = "actTVornDMCFGRecebimentoEquals"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCFGRecebimentoEqualsDet",
                         .menus = {fw::EntradaConsulta({.categoria = kMenuCFGRecebimentoEqualsDet,
                                                        .caption = kCaptionCFGRecebimentoEqualsDet})}},
};

} // namespace

void TVornDMCFGRecebimentoEqualsDet::ValidarDado() {
    auto& conta = CDS().FieldByName("CONTACORRENTE");
    // Leading zeros go before any check, so "000123" is stored as "123" and one account is not
    // kept in two spellings. A null account is left null.
    if (!conta.IsNull()) conta.SetValue(fw::Variant(fw::RemoverZerosAEsquerda(conta.AsString())));
    // The shared rule comes first, so a row it refuses never reaches the bank query.
    TVornDMCFGEqualsBase::ValidarDado();
    ValidarDadosBanco();
}

// A payment form already linked needs the bank data of the new link.
void TVornDMCFGRecebimentoEqualsDet::ValidarDadosBanco() {
    auto& ds = CDS();
    const auto linha = LinhaCfgEquals::DoDataSet(ds);
    // The accounting table is left out of the conditions on purpose of the count: with form 3
    // already stored under table 10, a new row for form 3 and table 11 finds one record. Brand and
    // form are compared as they stand, so a stored 0 matches only another 0 and not each single
    // code.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT 1 FROM CFGRECEBIMENTOEQUALSDET WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
        ":pCodigoEstab AND CODIGOBANDEIRA = :pCodigoBandeira AND CODIGOOPERADORA = :pCodigoOperadora AND "
        "CODIGOPAGAMENTO = :pCodigoPagamento",
        {linha.empresa, linha.estab, linha.bandeira, linha.operadora, linha.pagamento});
    // Nothing stored for this form yet, so the bank data may stay empty.
    if (rs->RecordCount() == 0) return;
    const auto& banco = ds.FieldByName("CODIGOBANCO");
    // Null is tested before the number is read, and a bank code of 0 or less counts as missing.
    // Branch and account are trimmed, so blanks alone do not pass. Whichever of the three is
    // missing, the error is tied to CODIGOBANCO.
    if ((banco.IsNull() || banco.AsInt64() < 1) || fw::Trim(ds.FieldByName("AGENCIA").AsString()).empty() ||
        fw::Trim(ds.FieldByName("CONTACORRENTE").AsString()).empty())
        throw fw::EnField("CODIGOBANCO",
                          "Para cadastrar um novo vínculo de pagamento, informe os dados do banco, "
                          "agência e conta corrente para gerar os lançamentos contábeis corretamente.");
}

void TVornDMCFGRecebimentoEqualsDet::ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) {
    // Reached from the base class both before the post and from the save hook, so it works only
    // from the row it is given and not from the data set. The constant picks the receipts detail
    // for the helper shared with the sales detail.
    TVornUtilEqualsFuncoes(GetSessao().GetConexao(), TVornUtilEqualsFuncoes::kCfgRecebimentoDet)
        .ValidarDado(linha, inserindo);
}

static const fw::RegistrarCadastro<TVornDMCFGRecebimentoEqualsDet> regDMCFGRecebimentoEqualsDet{
    "TVornDMCFGRecebimentoEqualsDet", kDeclDMCFGRecebimentoEqualsDet};

// The column is part of the key, so "all brands" is stored as a real 0 and not as null. This entry
// lists 0 as the value that points to no brand.
static const fw::RegistrarLigacaoLivre livreBandeiraDMCFGRecebimentoEqualsDet{
    {.tabela = "CFGRECEBIMENTOEQUALSDET",
     .campo = "CODIGOBANDEIRA",
     .motivo = "0 stands for all brands",
     .nenhum = {fw::Variant(0)}}};
// The same for payment forms: a row with form 0 covers all of them and points to none.
static const fw::RegistrarLigacaoLivre livrePagamentoDMCFGRecebimentoEqualsDet{
    {.tabela = "CFGRECEBIMENTOEQUALSDET",
     .campo = "CODIGOPAGAMENTO",
     .motivo = "0 stands for all payment forms",
     .nenhum = {fw::Variant(0)}}};

} // namespace vorn
