#pragma once
// Deletes the payment entries or the provision entries of selected installments so they can be posted anew:
// the entries go through the journal-entry delete service (cost-centre lines, reconciliation links, the
// deleted-entry log) together with their relation rows, and the installment's mark is cleared, all in one
// transaction. A payment's entries go only once the installment has a payment, a provision's only while it
// has none. Every road goes through here: the payment list's actions and the relation register's delete.

#include "core/loans/ParcelaSelecionada.h"

#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TConjuntoChavesLctoCtb;

class ServicoExclusaoLctoEmprestimo {
public:
    enum class Tipo { Pagamento, Provisao };

    ServicoExclusaoLctoEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    // Answers how many installments had their entries deleted; a refused installment only gives its
    // warning.
    int Excluir(Tipo tipo, const std::vector<ParcelaSelecionada>& selecao);
    // One installment's entries of the kind, in the caller's transaction when there is one: what a relation
    // row's delete takes with it. A refusal raises EnField and deletes nothing.
    void ExcluirDaParcela(Tipo tipo, const ParcelaSelecionada& parcela);

private:
    // Locks and checks the installment, queues its entries' keys, deletes their relation rows and clears its
    // mark; the refusal's text when its situation does not allow it, empty when it is gone (nothing
    // written then).
    std::optional<std::string> Preparar(Tipo tipo, const ParcelaSelecionada& parcela,
                                        TConjuntoChavesLctoCtb& chaves);
    void ExcluirLancamentos(TConjuntoChavesLctoCtb& chaves);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
};

} // namespace vorn
