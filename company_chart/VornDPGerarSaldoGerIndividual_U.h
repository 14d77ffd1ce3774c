#pragma once
// Managerial balances of one company over a period: per cost centre and account (and, when asked, per
// establishment and per day or month) the previous balance, debits, credits, movement and current balance
// of the managerial split of the entries, with the managerial opening balances and closings, laid out as a
// tree that merges the cost-centre chart with the company chart, with totals on every title line.
//
// Layouts (pTipoMesclarPlano): 1 cost centres above accounts, 2 accounts above cost centres. With
// pListaContaSemRateio = 1 the accounts and their accounting balances come from the accounting balance
// engine and the cost centres hang under each analytic account, without title totals.
//
// Other modules use it as an engine, by class name:
//
//   auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoGerIndividual", nullptr, "SaldoGer");
//   p.LimparParamsINI();
//   p.AplicarTextos({{"pCodigoEmpresa", "2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
//   p.Executar();
//   auto& cds = p.Componente<fw::TnClientDataSet>("nClientDataSet"); // no index (CONTACTB without
//   apportionment)
//   fw::DestruirDM("TVornDPGerarSaldoGerIndividual", "SaldoGer");
//
// A running report's progress travels as a typed object: p.SetObjeto(kObjReferReport, ...). After the run,
// pUsouValorCotacaoInvalida is "1" when any conversion of the run lacked a rate. A missing company or date,
// a start after the end or a layout other than 1 or 2 is a parameter error; nothing is computed then.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPGerarSaldoGerIndividual : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoGerIndividual(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
