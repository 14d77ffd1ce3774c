#pragma once
// Deactivating a standard account for a company: the account leaves the company chart and is recorded in
// CONTAEXCLUIDA. Shared by the deactivated-accounts screen, the enable/disable process and the transport
// between companies, always inside the caller's transaction.
//
// A company account leaves the chart only when nothing still needs it: no account below it in the company
// chart, no journal entry, no opening balance, and no registered use that refuses it (stored balances,
// relations, distributions ...). Rows that belong to the account (registered to go with it) are deleted with
// it. Foreign keys are never relied upon.

#include <cstdint>

namespace fw {
class Sessao;
}

namespace vorn {

class TVornDesativarContaEmpresa {
public:
    explicit TVornDesativarContaEmpresa(fw::Sessao& sessao) : sessao_(sessao) {}

    // Deletes the company account, when the company has it; raises ENError naming why it cannot go.
    void ExcluirDoPlanoEspec(int empresa, std::int64_t conta);
    // Records the account as deactivated when it is not yet; true when a row was added.
    bool RegistrarDesativada(int empresa, int padrao, std::int64_t conta);
    // Both, in this order.
    void Desativar(int empresa, int padrao, std::int64_t conta);
    // Removes the record; true when there was one. The account returns with the next company update.
    bool Habilitar(int empresa, std::int64_t conta);

private:
    fw::Sessao& sessao_;
};

} // namespace vorn
