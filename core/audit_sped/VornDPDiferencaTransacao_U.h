#pragma once
// "Diferenças por Transação no Período": the transactions of the working period whose debits and credits
// differ, each opening its entries.

#include "core/entry_utilities/review/VornDPDiferencaPeriodo_U.h"

namespace vorn {

class TVornDPDiferencaTransacao : public TVornDPDiferencaPeriodo {
public:
    explicit TVornDPDiferencaTransacao(fw::Sessao& s);
};

} // namespace vorn
