#pragma once
// Change counters of per-company configuration, shared by every session of the process: a screen that
// saves a company's row bumps the counter of (table, company), and each session's cache compares the
// counter it read with the current one before it answers, so no session keeps a stale row after another
// session changed it.

#include <cstdint>
#include <string_view>

namespace fw::versoes_empresa {

// The current counter of the table's row for the company (0 until it first changes).
std::uint64_t Versao(std::string_view tabela, int empresa);
// Marks the company's row of the table as changed.
void Alterada(std::string_view tabela, int empresa);

} // namespace fw::versoes_empresa
