#pragma once
// Changes of the entries an import made on an earlier run, through the writer of stored entries: the stored
// entry and its new values pass its operations' rules (the company the user may see, the fiscal year, the
// period's situation, a limited user's window, a closed batch, the new date's rules, analytic accounts, an
// existing establishment). Only the columns whose value differs are set; an entry that already holds the
// values is left as it is.

#include "framework/base/Variant.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn::integracao {

struct AlteracaoLctoImportado {
    std::int64_t chave = 0;
    // How a refusal names the entry ("Movimento 12").
    std::string nome;
    // Column and value: CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, DATALCTOCTB, CODIGOHISTCTB, COMPLHIST,
    // VALORLCTOCTB.
    std::vector<std::pair<std::string, fw::Variant>> campos;
};

// Changes the company's entries in the caller's transaction, ; answers how many
// changed. Raises ENError
// "<nome>: <reason>" for the first one refused; the caller's transaction then keeps nothing of the call.
std::int64_t AlterarLctosImportados(fw::Sessao& sessao, int empresa,
                                    const std::vector<AlteracaoLctoImportado>& alteracoes);

} // namespace vorn::integracao
