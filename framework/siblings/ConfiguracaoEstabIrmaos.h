#pragma once
// The least of the fiscal and tax-control modules' per-establishment configuration that accounting writes:
// the users' posting windows of those modules (CFGESTABFIS, CFGESTABCTR). An establishment is configured in
// a module when it has that module's row.

namespace fw {

class Conexao;

bool ChecarConfiguracaoEstabFis(Conexao& con, int empresa, int estab);
bool ChecarConfiguracaoEstabCtr(Conexao& con, int empresa, int estab);

} // namespace fw
