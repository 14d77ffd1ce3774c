#pragma once
// The browser behaviour: the page's cards read the totals and the account balances from fields of the
// grid's current row, and its texts (account, counter account, period) from the layout's widgets.

#include "core/bank_reconciliation/VornConciliarLctoCtb_U.h"

#include <memory>

namespace vorn {

class TnConciliarLctoCtbCloud : public TVornConciliarLctoCtb {
public:
    static std::shared_ptr<IConciliarLctoCtb> New();

    void ConfigurarTela() override;
    void AtualizarPeriodo() override;
    void AtualizarTotais(std::int64_t quantidade, const fw::Decimal& debito,
                         const fw::Decimal& credito) override;
    void AtualizarSaldos(const SaldosConciliacaoLcto& saldos) override;

private:
    void MontarTextoContas(const SaldosConciliacaoLcto& saldos);
    void DefinirTexto(const char* widget, std::string texto);
};

} // namespace vorn
