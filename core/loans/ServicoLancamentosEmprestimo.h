#pragma once
// Posts the journal entries of selected installments from their contract's accounting table: the contract
// booking and the payment entries of a paid installment ("CE" entries, LCTOCONTABIL), or the short-term
// provision of an installment not provisioned yet (PROVISAO and DATAPROVCURTO). The whole run is one
// transaction with a savepoint per installment: a failing installment keeps nothing (neither entries nor
// relation rows nor flags) and the others go on. An installment already posted is skipped with a warning.

#include "core/loans/ParcelaSelecionada.h"

#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

struct ResumoLancamentosEmprestimo {
    int lancadas = 0;
    int ignoradas = 0;
    int falhas = 0;
};

class ServicoLancamentosEmprestimo {
public:
    ServicoLancamentosEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens, int noPai)
        : sessao_(sessao), mensagens_(mensagens), noPai_(noPai) {}

    // Raises before writing anything when nothing is selected or a selected installment that needs a
    // provision has no provision date.
    ResumoLancamentosEmprestimo Executar(const std::vector<ParcelaSelecionada>& selecao);

private:
    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    int noPai_;
};

} // namespace vorn
