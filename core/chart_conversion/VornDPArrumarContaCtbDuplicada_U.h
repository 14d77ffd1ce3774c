#pragma once
// "Arrumar Contas Contábeis Duplicadas": the analytic accounts of a company with one description under a
// classification pattern are listed, the user picks the one to keep, and in one transaction the others'
// opening balances are summed into it, every table that names them is moved onto it and they leave the
// chart. Other screens (the accounting audit) run it by name with its three parameters.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// The merge itself, inside a transaction of its own (a savepoint in the caller's): opening balances summed
// per establishment, currency and entry type into `escolhida`, the accounts of `outras` moved onto it in
// every table that names a company's accounts (the deleted-entry log included) and deleted from the chart.
// Raises ENError, with nothing written, when some table cannot take the move (two rows meeting under one
// key) or an entry refuses the change of its account (two accounts made one change a closed period's
// figures, so the entries pass every rule of an account change).
void CentralizarContasDuplicadas(fw::Sessao& sessao, int empresa, std::int64_t escolhida,
                                 const std::vector<std::int64_t>& outras);

class TVornDPArrumarContaCtbDuplicada : public fw::TnDMPowerParam {
public:
    explicit TVornDPArrumarContaCtbDuplicada(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    void ListarDuplicadas(int empresa);
    void MarcarReservadas(int empresa);
};

} // namespace vorn
