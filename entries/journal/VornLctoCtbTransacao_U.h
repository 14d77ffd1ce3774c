#pragma once
// What the entry modules ask about a transaction of entries (TRANSCTB) in the database: its debit and credit
// totals, and moving its other entries to a new date. Both run in the caller's transaction.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>

namespace fw {
class Conexao;
}

namespace vorn {

// The totals of a transaction's saved entries: a two-sided entry counts on both sides.
struct TTotaisTransacao {
    fw::Decimal debito;
    fw::Decimal credito;
    // Debit minus credit rounded to cents.
    fw::Decimal Diferenca() const;
    bool TemDiferenca() const { return !Diferenca().IsZero(); }
};

TTotaisTransacao TotaisTransacao(fw::Conexao& con, int empresa, std::int64_t transacao);

// Moves every entry of the transaction but `chave` to the date, with their cost-centre and activity lines,
// in a savepoint of the caller's transaction; answers how many entries moved. Nothing for transaction 0.
std::int64_t AtualizarDataTransacao(fw::Conexao& con, int empresa, std::int64_t transacao, std::int64_t chave,
                                    fw::Data data);

} // namespace vorn
