#pragma once
// The statements that rebuild the stored balances of one company from its journal entries and opening
// balances. They give exactly what the triggers on LCTOCTB and IMPLSALDOCTB keep: the same rows counted, and
// no row whose debit and credit totals are both zero.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/Dialeto.h"

#include <string>
#include <vector>

namespace vorn {

struct ComandoRecalculo {
    std::string sql;
    // The progress text shown while it runs.
    std::string mensagem;
    // The values of its parameters, if it has any.
    std::vector<fw::Variant> valores;
};

struct FiltroRecalculoSaldo {
    int codigoEmpresa = 0;
    // Entry types as a list text "LN;LS;LF"; never empty in a run.
    std::string tipos = "LN;LS;LF";
    // Account codes and ranges "1;5..9"; empty for every account.
    std::string contas;
    // Null for an open end.
    fw::Data inicio;
    fw::Data fim;
};

// Daily and monthly national tables, then the daily and monthly currency tables: deletes of the chosen
// types, accounts and period, then inserts from the entries. Filter texts are parsed into literals
// (EFiltroInvalido on a malformed one), never pasted.
std::vector<ComandoRecalculo> ComandosRecalculoSaldoCtb(const FiltroRecalculoSaldo& filtro,
                                                        fw::Dialeto dialeto);

// The whole company's monthly balances per history (its stale mark cleared too), then its row of the waiting
// list.
std::vector<ComandoRecalculo> ComandosRecalculoSaldoCtbHistorico(int codigoEmpresa, fw::Dialeto dialeto);

// The first day of the month of a date column, in the dialect.
std::string PrimeiroDiaMesSQL(const std::string& coluna, fw::Dialeto dialeto);

} // namespace vorn
