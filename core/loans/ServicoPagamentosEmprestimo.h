#pragma once
// Payments of loan installments: the rules of the payment register (a payment marks its installment paid,
// deleting one leaves it partly paid or open, a payment with entries is not deleted), the direct payoff of
// selected installments and the reversal of their payments. Every road (register, payment process, demo)
// goes through here; each operation is one transaction, holding the contracts against a plan or renegotiation
// save.

#include "core/loans/ParcelaSelecionada.h"
#include "framework/base/Decimal.h"

#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

// A payment's own values; the installment's due date, IOF, insurance and fee are copied from it.
struct PagamentoParcela {
    fw::Data dataPagamento;
    fw::Decimal valorParcela;
    fw::Decimal jurosParcela;
    fw::Decimal valorPago;
    fw::Decimal valorJuros;
    fw::Decimal valorMulta;
    fw::Decimal valorDesconto;
    std::string observacao;
};

class ServicoPagamentosEmprestimo {
public:
    ServicoPagamentosEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    // Before a payment is saved: the installment exists, is not paid, and (unless it is a payoff) an
    // installment has its short-term provision.
    void ValidarPagamento(const ParcelaSelecionada& parcela, bool baixaDireta);
    // The installment's situation from its payments: none open, some after a deletion partly paid; a saved
    // payment marks it paid.
    void MarcarPaga(const ParcelaSelecionada& parcela);
    // A payment saved through the register, in its saving transaction: the installment is locked and checked
    // again (another session may have paid it since the post), then marked paid.
    void ConfirmarPagamento(const ParcelaSelecionada& parcela, bool baixaDireta);
    void AtualizarAposExclusao(const ParcelaSelecionada& parcela);
    // Refuses the delete of a payment whose installment has payment entries.
    void ValidarExclusaoPagamento(const ParcelaSelecionada& parcela);

    // Pays the selected installments off at their due date, without interest, fine or discount; answers how
    // many were paid (0 when the user answered "Não" or every one was already paid).
    int Quitar(const std::vector<ParcelaSelecionada>& selecao);
    // Records one payment of an installment (not a payoff: it needs its provision) and marks it paid, in
    // one transaction that holds the installment; raises the register's refusals.
    void RegistrarPagamento(const ParcelaSelecionada& parcela, const PagamentoParcela& pagamento);
    // Deletes every payment of the selected installments and opens them again; answers how many.
    int Estornar(const std::vector<ParcelaSelecionada>& selecao);

private:
    struct Situacao;
    Situacao Ler(const ParcelaSelecionada& parcela);
    void TravarAcordos(const std::vector<ParcelaSelecionada>& parcelas);
    bool TemLancamentoPagamento(const ParcelaSelecionada& parcela);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
};

} // namespace vorn
