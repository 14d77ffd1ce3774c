/*
 * Defines the entry form for the accounts of the fiscal integration: the static declaration
 * supplies table, key, fields, menus and lookup, and the class adds the product rules that depend
 * on the entry kind. On validation the base class checks the row first, then the product is
 * required, looked up in the company and compared with the other rows of the same account. A
 * refusal leaves as an exception carrying the text for the user.
 */
#include "core/integrations/VornDMCfgIntegraCtbFiscal_U.h"

#include "core/integrations/VornIntegraCtbFiscalTipos_U.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionCfgIntegraCtbFiscal = "Configuração Integração Módulo Fiscal";

// The key holds the kind as well as the account, so one account may have a row for each kind.
// CODIGOPRODUTO is not marked required here because that depends on the kind; ValidarDado demands
// it where it applies.
const fw::DeclaracaoTela kDeclDMCfgIntegraCtbFiscal{
    .tabela = "CFGINTEGRACTBFISCAL",
    .caption = kCaptionCfgIntegraCtbFiscal,
    .chave = "CODIGOEMPRESA;CONTACTB;LANCAMENTOCTBFIS",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true},
               fw::CampoDefinido("LANCAMENTOCTBFIS", {.caption = "Lançamento",
                                                      .tipo = fw::TipoCampo::Smallint,
                                                      .tamanho = 4,
                                                      .required = true,
                                                      .padrao = fw::Variant(1),
                                                      .listaValores = TnLancamentosCtbFisEnum::ListaValores(),
                                                      .readOnly = true}),
               {.nome = "CODIGOPRODUTO"}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CONTACTB;LANCAMENTOCTBFIS",
    .menus = {{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
               .caption = kCaptionCfgIntegraCtbFiscal,
               .ordem = 100}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCfgIntegraCtbFiscal",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\02 Plano de Contas Específico",
                                      .caption = kCaptionCfgIntegraCtbFiscal})}},
};

} // namespace

void TVornDMCfgIntegraCtbFiscal::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    // Only this kind needs a product, so a row of another kind ends here and costs no query.
    if (ds.FieldByName("LANCAMENTOCTBFIS").AsInteger() !=
        TnLancamentosCtbFisEnum::EnumToValue(TnLancamentosCtbFis::lcfDemaisDocumentos))
        return;
    const auto& produto = ds.FieldByName("CODIGOPRODUTO");
    // An emptied field and a typed 0 get the same message, and the queries below run only with a
    // positive product code.
    if (produto.IsNull() || produto.AsInt64() <= 0)
        throw fw::ENError("Quando o lançamento é Demais Documentos (F100/F525), o preenchimento do campo "
                          "Produto se torna obrigatório!");
    auto& con = GetSessao().GetConexao();
    // The product is the company's: the fiscal rows are made from its settings.
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM PRODUTO WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOPRODUTO = "
                        ":pCodigoProduto",
                        {ds.FieldByName("CODIGOEMPRESA").Value(), produto.Value()})
            ->IsEmpty())
        throw fw::EnField("CODIGOPRODUTO",
                          "Produto " + produto.AsString() + " não cadastrado nesta empresa.");
    // An account stands for one product whatever the kind.
    const auto outro = fw::ExecutarSQL(
        con,
        "SELECT 1 FROM CFGINTEGRACTBFISCAL WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb "
        "AND CODIGOPRODUTO <> :pCodigoProduto {LIMIT(1)}",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTB").Value(), produto.Value()});
    // With product 5 stored for an account, a new row giving 7 is refused and one giving 5 passes.
    // Rows whose product is null never count, since <> against null is not true in SQL.
    if (!outro->IsEmpty())
        throw fw::ENError(
            "Atenção! Não é permitido informar a mesma Conta Contábil para dois produtos diferentes.");
}

static const fw::RegistrarCadastro<TVornDMCfgIntegraCtbFiscal> regDMCfgIntegraCtbFiscal{
    "TVornDMCfgIntegraCtbFiscal", kDeclDMCfgIntegraCtbFiscal};

} // namespace vorn
