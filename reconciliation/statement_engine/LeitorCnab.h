#pragma once
// CNAB 240 (segment E) and CNAB 200 statement files read into one statement, one position table per
// layout. The bytes are Windows-1252. A detail line with an impossible date or an amount that is not a
// number refuses the file (ENError naming the line); a zero amount is no transaction and is passed over.

#include "reconciliation/statement_engine/ExtratoBancario.h"

#include <string_view>

namespace vorn {

// The layout of the file by the length of its first line and the bank it names; ENError when none fits.
TipoArquivoExtrato IdentificarLeiauteCnab(std::string_view bytes);

ExtratoBancario LerExtratoCnab(std::string_view bytes, TipoArquivoExtrato tipo);

} // namespace vorn
