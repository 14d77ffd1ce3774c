#pragma once
// The history and counterpart account the user changed on the conference's entry rows, written through the
// entry module: its checks, posting window, other-module rights and cost-centre lines apply, and all rows are
// saved in one transaction or none.

#include "reconciliation/statement_engine/LinhasConferenciaExtrato.h"

#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

class SalvarLctosConferencia {
public:
    // Whether the row's history or counterpart differs from the stored one.
    static bool Alterado(const LinhaLctoConferencia& lcto);
    // Saves the changed rows among `lctos`; answers how many. The counterpart is the side the statement's
    // account is not on: the credit side of a row whose account is the debit one, and the other way round.
    static int Salvar(fw::Sessao& sessao, const std::vector<LinhaLctoConferencia>& lctos);
};

} // namespace vorn
