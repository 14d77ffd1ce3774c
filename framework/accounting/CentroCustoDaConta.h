#pragma once
// The cost centres an account of the company chart accepts on its managerial lines, from the company's
// account x cost-centre relations (PLESPECCENCUSRELAC). Callers get a condition on the cost-centre code
// to add to their query over CENTROCUSTO, or "" when the account is free to take any cost centre.

#include <cstdint>
#include <string>

namespace fw {

class Conexao;

// The relations of the account's nearest level decide: its own classification, else its parent's, and so
// on up to its group; the first level with relations gives the cost centres related there, each with every
// cost centre below it (classification beginning with its own plus "."). The condition is
// "(coluna in (...))"; "" when no level of the account has relations or the account is not in the chart.
// `coluna` must be a plain identifier (EValorSQLInvalido otherwise).
std::string ProcurarConta(Conexao& con, int empresa, std::int64_t conta,
                          const std::string& coluna = "CODIGOCENTROCUSTO");

} // namespace fw
