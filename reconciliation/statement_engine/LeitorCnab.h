#pragma once
// CNAB 240 (segment E) and CNAB 200 statement files read into one statement, one position table per
// layout. The bytes are Windows-1252, unless the whole file is valid UTF-8. A detail line with an
// impossible date or an amount that is not a number refuses the file (ENError naming the line); a zero
// amount is no transaction and is passed over. A 240-column file must be whole: every record 240 columns,
// its lots of statement (operation "E", service "04") each closed by a lot trailer and the file by its
// trailer, their counts agreeing with the records read; a 200-column file must have every record of 200
// columns, its header first and its trailer last; anything else is refused naming the line. A 240-column
// file is one account's: its lots, later days of it, and the first lot opens the statement (Itaú: the first
// whose balance is not zero). Itaú's details of another nature than "DPV" are left out and counted by
// nature.

#include "reconciliation/statement_engine/ExtratoBancario.h"

#include <string_view>

namespace vorn {

// The layout of the file by the length of its first line and the bank it names; ENError when none fits.
TipoArquivoExtrato IdentificarLeiauteCnab(std::string_view bytes);

ExtratoBancario LerExtratoCnab(std::string_view bytes, TipoArquivoExtrato tipo);

} // namespace vorn
