#pragma once
// The monthly national balances (SALDOCTBMENSAL) are the daily ones (SALDOCTB) summed per month. The per-row
// path (typed entries, plain SQL) keeps only the daily table exact: for the monthly table it marks the
// company and month it touched (a SALDOCTBMESDEFASADO row), and every reader of the monthly table first calls
// GarantirSaldoCtbMensal, which groups the marked months again from the daily rows and clears their marks.
// Opening balances and bulk writes still add to the monthly table directly; a marked month is regrouped
// from the daily rows, which hold those too.
//
// Two sessions: on SQLite one writer holds the database at a time. On PostgreSQL the regrouping holds the
// daily table in SHARE ROW EXCLUSIVE mode: every writer of the daily rows (the triggers, bulk writes, the
// rebuild) holds it in ROW EXCLUSIVE mode until it commits, so the regrouping waits for them, reads no daily
// row another transaction could still change, and no mark can be written while it runs. The triggers write
// the daily table before the mark, and the regrouping takes it before reading the marks, so they do not
// deadlock over the two.

#include "framework/db/Conexao.h"
#include "framework/db/Dialeto.h"

#include <string>
#include <vector>

namespace vorn {

// Regroups the company's marked months in the open transaction (as a savepoint) or in one of its own.
void GarantirSaldoCtbMensal(fw::Conexao& con, int codigoEmpresa);

// The statements of that regrouping, for :pEmpresa: the lock (PostgreSQL, without parameters), the marked
// months' rows deleted, the daily rows of one month grouped (:pMes, the range of the daily key, which leads
// with the date, run for each marked month), the marks cleared.
std::vector<std::string> ComandosRefazerSaldoCtbMensal(fw::Dialeto dialeto);

// Both tables the per-row path leaves behind (the monthly and the per-history balances), for one company:
// what a reader of the stored balances calls first.
void GarantirSaldosCtb(fw::Conexao& con, int codigoEmpresa);

// The same for every company marked in either table: for checks over every company's stored rows.
void GarantirSaldosCtbMarcados(fw::Conexao& con);

// Runs the rebuild `comandos` for the company when `sqlMarcada` (bound to :pEmpresa) finds its mark, in a
// savepoint; on PostgreSQL the first command is the lock, after which the mark is looked for again (another
// reader may have rebuilt it meanwhile).
void RefazerSaldoCtbMarcado(fw::Conexao& con, int codigoEmpresa, const std::string& sqlMarcada,
                            const std::vector<std::string>& comandos);

} // namespace vorn
