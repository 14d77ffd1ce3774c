#pragma once
// The ledger of the entries' activity lines of one company in a date range, grouped by activity then account
// or by account then activity, with each group's previous balance, the running balance on every line and
// each group's closing balance. It honours the user's entry filter: entries the filter leaves out are missing
// from the lines and from the previous balances.

#include "framework/dm/TnDMPowerParamGrid.h"

#include <string>

namespace vorn {

class TVornDPConsultaRazaoAtiv : public fw::TnDMPowerParamGrid {
public:
    explicit TVornDPConsultaRazaoAtiv(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

protected:
    void ExecutarProcesso() override;

private:
    struct Execucao;
    // Replaces the account list by the analytic accounts it names or holds, in classification order; false
    // when none is left.
    bool ExpandirContas(Execucao& e);
    void MontarRazao(Execucao& e);
};

} // namespace vorn
