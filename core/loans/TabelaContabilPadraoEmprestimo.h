#pragma once
// The standard loan accounting table of a company: a TABELACTBFIS header and one debit and one credit line
// for every value variable of the loan posting engine, without accounts or histories, for the user to fill
// in.

#include <cstdint>

namespace fw {
class Sessao;
}

namespace vorn {

class TabelaContabilPadraoEmprestimo {
public:
    // Creates the table under the company's next free code, in one transaction that holds the company's row
    // from reading the code to the last line, so two sessions never take the same code. Answers the code.
    static std::int64_t Criar(fw::Sessao& sessao, std::int64_t empresa);
};

} // namespace vorn
