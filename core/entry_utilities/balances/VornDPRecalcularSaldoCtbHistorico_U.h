#pragma once
// Rebuilds the monthly balances per history of the chosen companies from all their journal entries and
// takes them off the list of companies waiting for it (cdsEmpRecalc, shown with the entries each has;
// those with a million entries or more are marked to be run on their own).

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPRecalcularSaldoCtbHistorico : public fw::TnDMPowerParam {
public:
    // From this many entries on a company is marked (CAMPOSTYLE 1).
    static constexpr std::int64_t kLancamentosDestaque = 1'000'000;

    explicit TVornDPRecalcularSaldoCtbHistorico(fw::Sessao& sessao);
    void DataModuleCreate() override;

    // Fills the waiting list when it is empty; empties it when its current row is `codigoEmpresa`, so the
    // next refresh reads it again.
    void AtualizarLista(int codigoEmpresa);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
