#pragma once
// The monthly balances per history (SALDOCTBMENSALHIST) are kept by no per-row write: only a history filter
// reads them, and keeping them cost each write about as much as the daily table. A bulk write, and each
// typed entry (its trigger), marks the company instead (a SALDOCTBHISTDEFASADO row, in its transaction);
// every reader first calls GarantirSaldoCtbMensalHist, which rebuilds the company's rows when it is marked.
//
// Two sessions: on SQLite one writer holds the database at a time. On PostgreSQL the rebuild holds the table
// in SHARE ROW EXCLUSIVE mode, and a bulk write or a trigger takes ROW EXCLUSIVE before it marks: a mark
// written during a rebuild waits for it and survives it, and the rebuild never reads entries whose
// transaction could still mark. Both take the table before the marker row, so they cannot deadlock over the
// two.

#include "framework/db/Conexao.h"
#include "framework/db/Dialeto.h"

#include <string>
#include <vector>

namespace vorn {

// Marks the company's per-history balances stale; run by a bulk write in its transaction.
void MarcarSaldoCtbMensalHistDefasado(fw::Conexao& con, int codigoEmpresa);

// Rebuilds the company's per-history balances when they are marked stale, in the open transaction (as a
// savepoint) or in one of its own. Readers call it before reading the table.
void GarantirSaldoCtbMensalHist(fw::Conexao& con, int codigoEmpresa);

// The statements of that rebuild, for :pEmpresa: the lock (PostgreSQL, without parameters), the company's
// rows deleted, one grouping over its entries (each read once for both sides), the mark cleared.
std::vector<std::string> ComandosRefazerSaldoCtbMensalHist(fw::Dialeto dialeto);

} // namespace vorn
