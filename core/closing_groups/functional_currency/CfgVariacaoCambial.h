#pragma once
// The exchange-variation configuration of company accounts (CFGVARIACAOCAMBIALESPEC): its copy from a
// standard chart into a company, and from one company to another. Both write inside the caller's
// transaction and check the destination's chart and the histories before writing.

#include <cstdint>
#include <string>

namespace fw {
class Conexao;
}

namespace vorn {

// The copy of a standard chart's configuration into a company: the company's rows for accounts of that
// chart are replaced by the standard rows, skipping those naming an account deactivated for the company
// or missing from its chart. Answers the rows written.
std::int64_t CopiarCfgVariacaoCambialPadrao(fw::Conexao& con, int empresa, int codigoPadrao);

// The first account or history of the origin's configuration that the destination lacks, as a message
// naming it; empty when the copy may go.
std::string FaltaCopiaCfgVariacaoCambial(fw::Conexao& con, int origem, int destino);

// One company's configuration into another: missing accounts are added; with alterarExistentes the rows
// the destination has take the origin's accounts and histories. Answers the rows written.
std::int64_t CopiarCfgVariacaoCambialEmpresa(fw::Conexao& con, int origem, int destino,
                                             bool alterarExistentes);

} // namespace vorn
