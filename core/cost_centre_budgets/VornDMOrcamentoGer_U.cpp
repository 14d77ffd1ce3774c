/*
 * Declares the managerial budget register and checks its rows. The declaration extends the shared
 * budget key with the cost centre, date and value. On validation the base checks run first, then
 * the company's use of cost centres, then the account's type, and last the cost centre, so the
 * first rule that fails is the one reported. UsaCentroCusto keeps its last answer in two fields,
 * which validation shares with outside callers.
 */
#include "core/cost_centre_budgets/VornDMOrcamentoGer_U.h"

#include "core/cost_centre_budgets/AcaoDuplicarOrcamentos.h"
#include "core/cost_centre_budgets/CamposOrcamento.h"
#include "core/cost_centre_budgets/RegrasOrcamentoGer.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// The cost centre goes in between the shared key and the date, the same order as in the table's
// key.
std::vector<fw::CampoTela> CamposDMOrcamentoGer() {
    auto campos = CamposChaveOrcamento();
    campos.push_back({.nome = "CODIGOCENTROCUSTO", .required = true});
    campos.push_back(CampoDataOrcamento("DATAORCAMGER"));
    campos.push_back(CampoValorOrcamento(
        "VALORORCAMGER",
        "Informe o valor que será orçado para a Empresa/Filial/Conta Contábil/Centro de Custo"));
    return campos;
}

// The database index leaves out account and cost centre, so it serves reads of one whole date of a
// budget, which the key cannot serve as directly because those two columns come before the date.
const fw::DeclaracaoTela kDeclOrcamentoGer{
    .tabela = "ORCAMENTOGER",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOTIPOORCAM;CODIGOMOEDA;CONTACTB;CODIGOCENTROCUSTO;DATAORCAMGER",
    .campos = CamposDMOrcamentoGer(),
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .indicesBanco = {{.nome = "IX_ORCAMENTOGER_DATA",
                      .colunas = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOTIPOORCAM", "CODIGOMOEDA",
                                  "DATAORCAMGER"}}},
    .menus = {{.categoria = "10 Cadastros\\150 Orçamento", .caption = "Orçamento Gerencial", .ordem = 40}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOrcamentoGer",
                                 .menus = {{.categoria = "01 Cadastros\\31 Orçamento\\00 Consultas",
                                            .caption = "Orçamento Gerencial",
                                            .ordem = 3,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Conta Contábil", .campos = "CONTACTB"},
                                             {.nome = "Tipo de Orçamento", .campos = "CODIGOTIPOORCAM"}}},
};

} // namespace

bool TVornDMOrcamentoGer::UsaCentroCusto() {
    const auto empresa = CDS().FieldByName("CODIGOEMPRESA").Value();
    const auto chave = empresa.IsNull() ? std::string() : empresa.AsString();
    // The remembered company starts with no value, which differs even from the empty text used for
    // a null company, so the first call always computes. Rows of company 5, 5 and 7 cause two
    // queries, for the first 5 and for the 7.
    if (empresaUsaCentroCusto_ != chave) {
        const auto valor = empresa.IsNull()
                               ? fw::Variant()
                               : GetSessao().SQL().PegarValorCampo("CFGEMPRESACTB", "UTILCENTROCUSTO",
                                                                   "CODIGOEMPRESA = :pEmpresa", {empresa});
        // A null company, a missing configuration row and a null setting all count as not using
        // cost centres. The answer is stored before the company, so a query that throws leaves the
        // old pair intact and the next call tries again.
        usaCentroCusto_ = !valor.IsNull() && valor.AsString() == "1";
        empresaUsaCentroCusto_ = chave;
    }
    return usaCentroCusto_;
}

void TVornDMOrcamentoGer::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    AdicionarAcaoDuplicarOrcamentos(*this, "TVornDPDuplicarOrcamentoGer", "DuplicarOrcamGer");
}

void TVornDMOrcamentoGer::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // Tested before the account and centre are looked up, since neither matters for a company
    // without cost centres.
    if (!UsaCentroCusto())
        throw fw::EnField("CODIGOTIPOORCAM", std::string(fw::msg::VornSEmpresaNaoUsaCentroCusto));
    auto& ds = CDS();
    // The account's type is read from the company's own chart, so the same account number in
    // another company has no say here.
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTB").Value()});
    // The account rule works on the type just read; the centre rule gets the connection and the
    // key values instead.
    ExigirContaAnaliticaOrcamentoGer(tipo);
    ExigirCentroAnaliticoOrcamentoGer(GetSessao().GetConexao(), ds.FieldByName("CODIGOEMPRESA").Value(),
                                      ds.FieldByName("CODIGOCENTROCUSTO").Value());
}

static const fw::RegistrarCadastro<TVornDMOrcamentoGer> regDMOrcamentoGer{"TVornDMOrcamentoGer",
                                                                          kDeclOrcamentoGer};

} // namespace vorn
