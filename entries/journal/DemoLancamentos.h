#pragma once
// Generated journal entries for the demonstration installation and the benchmarks: entries between analytic
// accounts of the companies' charts, over their establishments, spread over a year, written in batches.

#include "entries/managerial_balances/RateioGerencial.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"

#include <cstdint>
#include <map>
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
    // The company's automatic cost-centre distributions by account: each side of an entry on such an account,
    // dated from inicioRateio on, gets its automatic cost-centre lines.
    std::map<std::int64_t, std::vector<ParcelaRateio>> rateios;
    fw::Data inicioRateio;
};

// Inserts the entries with keys from the company's sequence, and their cost-centre lines; answers how many
// entries were written (and, when asked, how many cost-centre lines). The caller owns the transaction.
std::int64_t GerarLancamentos(fw::Conexao& con, const GeracaoLancamentos& geracao,
                              std::int64_t* linhasGerenciais = nullptr);

// The company's chart has the cash (5) and bank (9) accounts the demo's hand-written entries use.
bool TemContasCaixaBancoDemo(fw::Conexao& con, int codigoEmpresa);

} // namespace vorn
