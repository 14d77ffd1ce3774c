#pragma once
// Deletes the payment entries or the provision entries of selected installments so they can be posted anew:
// the entries go through the journal-entry delete service (cost-centre lines, reconciliation links, the
// deleted-entry log) together with their relation rows, and the installment's mark is cleared, all in one
// transaction. A payment's entries go only once the installment has a payment, a provision's only while it
// has none.

#include "core/loans/ParcelaSelecionada.h"

#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class ServicoExclusaoLctoEmprestimo {
public:
    enum class Tipo { Pagamento, Provisao };

    ServicoExclusaoLctoEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    // Answers how many installments had their entries deleted; a refused installment only gives its
    // warning.
    int Excluir(Tipo tipo, const std::vector<ParcelaSelecionada>& selecao);

private:
    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
};

} // namespace vorn
