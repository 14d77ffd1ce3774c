#pragma once
// Generated journal entries for the demonstration installation and the benchmarks: entries between analytic
// accounts of the companies' charts, over their establishments, spread over a year, written in batches.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <vector>

namespace vorn {

struct GeracaoLancamentos {
    int codigoEmpresa = 0;
    std::int64_t quantidade = 0;
    int ano = 0;
    // The company's analytic accounts and establishments; both must be non-empty.
    std::vector<std::int64_t> contas;
    std::vector<int> estabs;
    // Histories to draw from; none leaves the entries without one.
    std::vector<int> historicos;
    unsigned semente = 1;
};

// Inserts the entries with keys from the company's sequence; answers how many were written. The caller owns
// the transaction.
std::int64_t GerarLancamentos(fw::Conexao& con, const GeracaoLancamentos& geracao);

} // namespace vorn
