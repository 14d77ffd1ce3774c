#pragma once
// The transaction numbers (TRANSCTB) of many journal entries of one company written in a few set-based
// statements: on PostgreSQL the keys and numbers travel as two array parameters joined to the entries by one
// UPDATE ... FROM; on SQLite through a temporary table whose keys the UPDATE searches in the entries' primary
// key. Runs in the caller's transaction.

#include <cstdint>
#include <utility>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

// (entry key, new transaction number).
using TransacaoLctoCtb = std::pair<std::int64_t, std::int64_t>;

// Answers the entries changed.
std::int64_t GravarTransacoesLctoCtb(fw::Conexao& con, int empresa,
                                     const std::vector<TransacaoLctoCtb>& linhas);

} // namespace vorn
