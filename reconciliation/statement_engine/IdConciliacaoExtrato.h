#pragma once
// The row identifier that ties a statement line to the entries reconciled with it. It is the line's whole
// key, written out with separators, so two lines never share one; the CRC-32 of it is only for showing.

#include "reconciliation/statement_engine/TiposConciliacaoExtrato.h"

#include <cstdint>
#include <string>

namespace vorn {

// "B|1|1|10|2024-03-05|3": kind letter, company, establishment, account, date, sequence.
std::string IdLinhaExtrato(TnTipoMovimento tipo, const ChaveLinhaExtrato& linha);
// "L|1|123": an entry reconciled with no line of the list.
std::string IdLctoAberto(const ChaveLctoConferencia& lcto);
// What a screen may show of an identifier.
std::uint32_t CrcExibicao(const std::string& id);

} // namespace vorn
