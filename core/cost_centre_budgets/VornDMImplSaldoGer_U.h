#pragma once
// The managerial split of an accounting opening balance (IMPLSALDOGER): one value per analytic cost centre,
// typed under the opening-balance register as its detail. Its totals panel sets the accounting balance
// against the sum of its split as saved.

#include "framework/base/Decimal.h"
#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <optional>

namespace vorn {

class TVornDMImplSaldoGer : public fw::TnDMClientDataSet, public fw::ComCartoesCalculados {
public:
    TVornDMImplSaldoGer(fw::Sessao& s, const fw::DeclaracaoTela& d);

    struct TotaisImplSaldoGer {
        fw::Decimal contabil;
        fw::Decimal gerencial;
        fw::Decimal diferenca; // accounting minus managerial
    };
    // The panel's figures for the current row's opening balance; none in the cloud, which has no panel.
    std::optional<TotaisImplSaldoGer> Totais();
    // "pTotalSaldoCTB", "pTotalSaldoGER", "pTotalDiferenca" (red when the split misses the balance).
    std::vector<fw::CartaoCalculado> CartoesCalculados(std::string_view nome) const override;

protected:
    void ValidarDado() override;

private:
    void PrepararRegistro();
};

} // namespace vorn
