#pragma once
// The save of the entry reconciliation screen, the one road every caller takes: the changed lines' flags
// written in one transaction. Unmarking a side that is tied to statement lines undoes those
// reconciliations whole: every statement line of the entry is opened again, its relation rows deleted and
// the side on its account of every entry tied to it opened. A side changed by someone else since it was
// read refuses the save; any failure writes nothing.

#include "core/bank_reconciliation/ConciliacaoLctoCtb.h"

#include <cstdint>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// The number of lines written. Raises ENError "Erro ao salvar alterações. Mensagem original: ..." in the
// user's words.
std::int64_t GravarConciliacaoLctoCtb(fw::Sessao& sessao, int empresa,
                                      const std::vector<LinhaConciliacaoLctoCtb>& linhas);

} // namespace vorn
