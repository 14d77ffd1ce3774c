#pragma once
// Changes of the entries an import made on an earlier run, through the entry module in import mode: the
// stored entry and its new values pass the entry rules as an edit on the screen does (the company the user
// may see, the fiscal year, the period's situation, a limited user's window, analytic accounts, an existing
// establishment). An entry that already holds the values is left as it is.

#include "framework/base/Variant.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn::integracao {

struct AlteracaoLctoImportado {
    std::int64_t chave = 0;
    // How a refusal names the entry ("Movimento 12").
    std::string nome;
    // Column and value.
    std::vector<std::pair<std::string, fw::Variant>> campos;
};

// Changes the company's entries in the caller's transaction, on the current session; answers how many
// changed. Raises ENError
// "<nome>: <reason>" for the first one refused; the caller's transaction then keeps nothing of the call.
std::int64_t AlterarLctosImportados(int empresa, const std::vector<AlteracaoLctoImportado>& alteracoes);

} // namespace vorn::integracao
