#pragma once
// The journal entries of one company on one day, narrowed by establishment, lot, user or transaction when
// the caller says so, ordered by key, with their count and the sums of their debit and credit sides. Opened
// by other screens, which set its parameters as text and its title.

#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace vorn {

class TVornDPListaLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPListaLctoCtb(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    // The totals of the last run.
    std::int64_t Quantidade() const { return quantidade_; }
    const fw::Decimal& TotalDebito() const { return debito_; }
    const fw::Decimal& TotalCredito() const { return credito_; }

protected:
    void ExecutarProcesso() override;

private:
    std::int64_t quantidade_ = 0;
    fw::Decimal debito_;
    fw::Decimal credito_;
};

} // namespace vorn
