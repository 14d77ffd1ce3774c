#pragma once
// The balance of each account of one company and establishment over a period: debits and credits of the
// journal entries plus the opening balances in national currency dated within it. Only the sums the
// chart's history needs; the balance engine completes it.
//
// Parameters (as text): pCodigoEmpresa, pCodigoEstab, pDataInicial, pDataFinal ("dd/mm/yyyy"),
// pConsiderarFiltroLctoCtb, pValidarPeriodoIFRS. Result "nClientDataSet": CONTACTB, DEBITO, CREDITO, one row
// per account, ordered by account.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPGerarSaldoCtbIndividual : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoCtbIndividual(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
