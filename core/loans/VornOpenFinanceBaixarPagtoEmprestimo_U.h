#pragma once
// Installment payments the finance service reported, recorded against the establishment's open
// installments of the same contract number and installment: each one through the payment service (its
// rules, the installment marked paid), then its payment entries posted by the loan posting engine. A payment
// of an installment without its short-term provision is told and not recorded; one that matches no open
// installment is passed over.

#include "core/loans/VornOpenFinanceGravarAcordoEmprestimo_U.h"
#include "core/loans/VornUtilEmprestimosRecord_U.h"

#include <string>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TVornOpenFinanceBaixarPagtoEmprestimo {
public:
    TVornOpenFinanceBaixarPagtoEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    TVornOpenFinanceBaixarPagtoEmprestimo& SetarParams(const ParametrosOpenFinanceEmprestimo& params) {
        params_ = params;
        return *this;
    }
    TVornOpenFinanceBaixarPagtoEmprestimo& SetarDicAcordo(const DicPagamentosOpenFinance& dic) {
        dic_ = &dic;
        return *this;
    }
    // The node the entry runs report under.
    TVornOpenFinanceBaixarPagtoEmprestimo& SetarTreeNode(int no) {
        treeNode_ = no;
        return *this;
    }
    // Answers how many installments were settled.
    int Executar();

private:
    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    ParametrosOpenFinanceEmprestimo params_;
    const DicPagamentosOpenFinance* dic_ = nullptr;
    int treeNode_ = 0;
};

} // namespace vorn
