#pragma once
// Whether journal entries may still be changed: a bank reconciliation holds an entry while either of its
// sides is marked reconciled (LCTOCTB.LCTOCONCILDEB / LCTOCONCILCRED = '1').

#include "framework/base/Data.h"

#include <cstdint>
#include <string_view>

namespace fw {

class Sessao;

// With a key: false when that entry of the company is reconciled. With key 0: false when any entry of the
// company (and of the establishment, when one is given) dated from `inicio` to `fim` is. Company and
// establishment come as text, as the screens hold them; a company that is not a number holds no entry.
bool PermiteAlterarLctoContabil(Sessao& sessao, std::int64_t chave, std::string_view empresa,
                                std::string_view estab, Data inicio, Data fim);

} // namespace fw
