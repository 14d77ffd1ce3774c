#pragma once
// The exchange-variation configuration of company accounts (CFGVARIACAOCAMBIALESPEC): its copy from a
// standard chart into a company, and from one company to another. Both write inside the caller's
// transaction and check the destination's chart and the histories before writing.

#include "framework/base/Variant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {
class Conexao;
}

namespace vorn {

// Where the accounts of a row are looked up: the chart's column in this table and the accounts' table.
struct TPlanoCfgVariacaoCambial {
    std::string colunaPlano;  // "CODIGOEMPRESA" or "CODIGOPADRAO"
    std::string tabelaContas; // "PLANOESPEC" or "PLANOPADRAO"
};

// The company charts' configuration.
inline const TPlanoCfgVariacaoCambial kPlanoCfgVariacaoCambialEspec{.colunaPlano = "CODIGOEMPRESA",
                                                                    .tabelaContas = "PLANOESPEC"};

// The values of one row the register checks.
struct LinhaCfgVariacaoCambial {
    fw::Variant conta;
    fw::Variant contaDebito;
    fw::Variant historicoDebito;
    fw::Variant contaCredito;
    fw::Variant historicoCredito;
};

// The field a row breaks the register's rule on, and why.
struct RecusaCfgVariacaoCambial {
    std::string campo;
    std::string mensagem;
};

// The register's rule, for its screen and for every copy: each account an analytic account of the row's
// chart (`codigoPlano` in `plano`), each history one that exists. The first field that breaks it; nullopt
// when the row may be saved.
std::optional<RecusaCfgVariacaoCambial> RecusarCfgVariacaoCambial(fw::Conexao& con,
                                                                  const TPlanoCfgVariacaoCambial& plano,
                                                                  const fw::Variant& codigoPlano,
                                                                  const LinhaCfgVariacaoCambial& linha);

// The copy of a standard chart's configuration into a company: the company's rows for accounts of that
// chart are replaced by the standard rows, skipping those naming an account deactivated for the company
// or missing from its chart and those the register's rule refuses there. Answers the rows written.
std::int64_t CopiarCfgVariacaoCambialPadrao(fw::Conexao& con, int empresa, int codigoPadrao);

// The first account or history of the origin's configuration that the destination lacks, or that the
// register's rule refuses there, as a message naming it; empty when the copy may go.
std::string FaltaCopiaCfgVariacaoCambial(fw::Conexao& con, int origem, int destino);

// One company's configuration into another: missing accounts are added; with alterarExistentes the rows
// the destination has take the origin's accounts and histories. Answers the rows written.
std::int64_t CopiarCfgVariacaoCambialEmpresa(fw::Conexao& con, int origem, int destino,
                                             bool alterarExistentes);

} // namespace vorn
