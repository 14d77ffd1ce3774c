// "Relacionamento Antecipações": per establishment and acquirer the accounting table of an advance. No
// brand rule.

#include "reconciliation/open_finance_cards/VornDMCFGAntecipacaoEquals_U.h"

#include "framework/dm/RegistrarCadastro.h"
#include "reconciliation/open_finance_cards/CamposCfgEquals.h"
#include "reconciliation/open_finance_cards/VornDMCFGEqualsBase_U.h"

namespace vorn {
namespace {

// The key ends at the acquirer, so an establishment has at most one row, and so one accounting
// table, for each acquirer. There is no CODIGOBANDEIRA to hold a brand or the 0 that stands for
// all brands in the sales and receipts registers.
const fw::DeclaracaoTela kDeclDMCFGAntecipacaoEquals{
    .tabela = "CFGANTECIPACAOEQUALS",
    .caption = "Recebimento Antecipações",
    .sql =
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOOPERADORA,t_t.CODIGOTABCTBFISANTE from "
        "CFGANTECIPACAOEQUALS t_t /*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.CODIGOOPERADORA",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOOPERADORA",
    .campos = {CampoEmpresaCfgEquals(), CampoEstabCfgEquals(), CampoOperadoraCfgEquals(),
               [] {
                   // The lambda is called on the spot because the field list needs a finished
                   // value while one member of the shared helper's result has to be changed first.
                   auto c = CampoTabelaCtbCfgEquals("CODIGOTABCTBFISANTE", "Operação de Antecipação", true);
                   // The link pairs the company with this register's own column name, so the
                   // accounting table is looked up within the row's company and not by its code
                   // alone.
                   c.camposLigacao = "CODIGOEMPRESA;CODIGOTABCTBFISANTE";
                   return c;
               }()},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = kMenuCfgEquals,
               .caption = "Relacionamento Antecipações",
               .ordem = 4,
               .classeAreaTrabalho = kAreaTrabalhoCartao}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCFGAntecipacaoEquals",
                                 .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho",
                                                                .caption = "Recebimento Antecipações"})}},
};

} // namespace

void TVornDMCFGAntecipacaoEquals::DepoisConfigurar() {
    // The inherited setup runs before the action is added. This class derives straight from
    // TnDMClientDataSet, so it calls the free function and has neither the ValidarLinha rule nor
    // the save hook of TVornDMCFGEqualsBase.
    TnDMClientDataSet::DepoisConfigurar();
    AdicionarAcaoAtualizarEquals(*this);
}

// The class is named as template argument so that its DepoisConfigurar, and with it the update
// action, belongs to the registered screen.
static const fw::RegistrarCadastro<TVornDMCFGAntecipacaoEquals> regDMCFGAntecipacaoEquals{
    "TVornDMCFGAntecipacaoEquals", kDeclDMCFGAntecipacaoEquals};

} // namespace vorn
