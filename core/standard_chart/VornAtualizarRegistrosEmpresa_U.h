#pragma once
// The optional registers of the company update from a standard chart, for one company inside the caller's
// transaction, after its accounts: audit rules, financial indices, revenue definitions and programmed
// entries. Each register is a handful of set statements per company.
//
// Rules, indices and revenues carry their origin per company (ORIGEMDADO): 0 switched off and 1 standard are
// re-laid from the standard (a switched-off one stays switched off), any other value is the company's own and
// is kept with its lines; a standard header with the same code is then not imported.

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

enum class RegistroPadraoEmpresa { RegrasAuditoria, Indices, Receitas };

struct ResultadoRegistroEmpresa {
    // Headers of the standard the company now holds as standard copies (origin 0 or 1).
    std::int64_t cabecalhos = 0;
    // Lines written, added or changed.
    std::int64_t linhas = 0;
    // Lines left out, one text each.
    std::vector<std::string> avisos;
};

// Rules, indices or revenues of standard chart `padrao` into company `empresa`. Lines whose account the
// company chart lacks are left out. Raises ENError with the register's message and the database's text.
ResultadoRegistroEmpresa AtualizarRegistroPadraoEmpresa(fw::Conexao& con, RegistroPadraoEmpresa registro,
                                                        int empresa, int padrao);

// Programmed entries of the standard chart: headers and lines written over the copies of the same code;
// the company's other templates and lines stay. A line naming an account the company chart lacks is left out
// and listed.
ResultadoRegistroEmpresa AtualizarLctoProgramadosEmpresa(fw::Conexao& con, int empresa, int padrao);

} // namespace vorn
