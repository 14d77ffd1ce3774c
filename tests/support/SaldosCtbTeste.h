#pragma once
// Whether the stored balances kept by the triggers (daily SALDOCTB and monthly SALDOCTBMENSAL) equal what a
// rebuild from the entries gives: each side with an account adds the entry's value on its day and month,
// and totals of zero leave no row. For databases without opening balances (IMPLSALDOCTB).

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/Conexao.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw::teste {

// Adds a test failure naming each table whose rows differ from the rebuild.
void EsperarSaldosCtbIguaisAoRecalculo(Conexao& con);

// Every row of a stored balance table as read, without a regroup, as "company estab account date type [extra]
// D debit C credit" (the history or currency of the per-history and currency tables as the extra); with a
// company, only its rows and without the company.
std::vector<std::string> LinhasSaldoCtbTeste(Conexao& con, const std::string& tabela,
                                             std::optional<int> empresa = std::nullopt);

// One entry as the balance tests write it: the columns the stored balances read.
struct LctoSaldoCtbTeste {
    int empresa = 1, chave = 0, estab = 1;
    Data data;
    std::optional<int> deb, cred, hist, moeda;
    const char* tipo = "LN";
    const char* valor = "0";
    const char* valorMoeda = nullptr;
};

// Its LCTOCTB columns with their values (null where unset).
std::vector<std::pair<const char*, Variant>> ColunasLctoSaldoCtbTeste(const LctoSaldoCtbTeste& l);

} // namespace fw::teste
