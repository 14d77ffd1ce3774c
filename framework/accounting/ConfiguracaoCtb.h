#pragma once
// Whether a company's accounting configuration is usable, and the active company's settings as the
// session's globals (gUTILLOTE, gUTILCENTROCUSTO: "1" or "0") that the menu and screens read.

#include <cstdint>

namespace fw {

class Sessao;

// The company has its CFGEMPRESACTB row with both fiscal-year dates, the end after the start; code 0
// never has.
bool ChecarConfiguracaoCtb(Sessao& sessao, std::int64_t empresa);
// Reads the active company's configuration (gCodigoEmpresaAtiva) again and writes its globals; a company
// without configuration gets "0" in both. Answers ChecarConfiguracaoCtb for that company.
bool AtualizarConfiguracaoCtb(Sessao& sessao);

} // namespace fw
