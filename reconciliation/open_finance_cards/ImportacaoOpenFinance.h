#pragma once
// An Open Finance import of one establishment's month: bank transactions first; when the bank run passed
// its checks, the card invoices and then the investments of the same month.

#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceBase_U.h"

namespace vorn {

struct ResultadoImportacaoOpenFinance {
    bool validacaoOk = false;
    // Per kind (bank, card, investment): the transactions read and what each account's lines came to.
    std::size_t lidas[3] = {0, 0, 0};
    ContagemImportacaoOpenFinance total[3];
};

ResultadoImportacaoOpenFinance ImportarMesOpenFinance(fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                                                      const ParametrosImportacaoOpenFinance& params);

} // namespace vorn
