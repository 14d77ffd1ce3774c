#pragma once
// The payment register of loan installments (PAGAMENTOPARCELAEMPRESTIMO): a saved payment marks its
// installment paid, deleting one leaves it partly paid (or open when none remains), and a payment whose
// installment has payment entries is not deleted. The rules are the payment service's.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

struct ParcelaSelecionada;

class TVornDMPagamentoParcelaEmprestimo : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    ParcelaSelecionada ParcelaDaAlteracao(const fw::Alteracao& alteracao, bool antigo);
};

} // namespace vorn
