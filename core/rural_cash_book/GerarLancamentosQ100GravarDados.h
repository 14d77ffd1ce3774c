#pragma once
// Writes the Q100 data of chosen entries: an entry that has a Q100 row is updated, one without gets one; all
// in one transaction with prepared statements, nothing else touched.

#include "core/rural_cash_book/GerarLancamentosQ100Dados.h"

#include <cstddef>

namespace fw {
class Conexao;
}

namespace vorn {

class TnGravarDadosQ100 {
public:
    explicit TnGravarDadosQ100(fw::Conexao& con) : con_(con) {}

    // All or nothing; a database failure goes to the log and raises ENError in plain words. Answers the rows
    // written.
    std::size_t GravarLancamentosBancoDados(const ListaDadosQ100& dados);

private:
    fw::Conexao& con_;
};

} // namespace vorn
