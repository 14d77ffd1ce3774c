#pragma once
// The balance of every selected account of one company over a period: previous balance, debits, credits,
// movement and current balance, optionally per establishment, per day or per month, in the national
// currency, another currency or the functional currency, with synthetic and calculated accounts totalled.
//
// Other modules use it as an engine, by class name:
//
//   auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoCtbIndividual", nullptr, "SaldoCtb");
//   p.LimparParamsINI();
//   p.AplicarTextos({{"pCodigoEmpresa", "2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
//   p.Executar();
//   auto& cds = p.Componente<fw::TnClientDataSet>("nClientDataSet"); // indexed
//   CONTACTB;CODIGOESTAB;DATASALDO
//   ...
//   fw::DestruirDM("TVornDPGerarSaldoCtbIndividual", "SaldoCtb");
//
// Objects handed to a run travel as typed named objects of the process, never as text:
//   p.SetObjeto(kObjReferReport, std::make_shared<TnReferReport>(...));      // progress of a report
//   p.SetObjeto(kObjCamposAvaliaMovimentoZero, std::make_shared<TnCamposAvaliaMovimentoZero>(...));
// The report stays the caller's; the field list serves the next run only.
//
// Every run starts from the panel alone: nothing of an earlier run (opening-balance date, filters, the
// result) carries into the next one. A company of 0, a missing date or a start after the end gives an
// empty result without a message.

#include "framework/dm/TnDMPowerParam.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace vorn {

// Advances a running report to item `i` of `n`; true when its user asked to stop.
using TnReferReport = std::function<bool(int i, int n)>;
// Result fields that decide whether a row has movement (all zero: none).
using TnCamposAvaliaMovimentoZero = std::vector<std::string>;

inline constexpr const char* kObjReferReport = "pReferReport";
inline constexpr const char* kObjCamposAvaliaMovimentoZero = "pCamposAvaliaMovimentoZero";

class TVornDPGerarSaldoCtbIndividual : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoCtbIndividual(fw::Sessao& s);

    // Some row of the result has a debit or a credit; the current row stays where it is.
    bool ExisteMovimento();
    bool FinalizouParalelo() const { return finalizouParalelo_; }
    const std::string& ErroExecucaoParalela() const { return erroExecucaoParalela_; }

    void LimparParamsINI() override;
    void ExecutarParalelo() override;
    void OnProcessarResultadoParalelo(std::exception_ptr erro) override;

protected:
    void ExecutarProcesso() override;

private:
    bool finalizouParalelo_ = false;
    std::string erroExecucaoParalela_;
};

} // namespace vorn
