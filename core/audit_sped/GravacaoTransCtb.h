#pragma once
// The transaction numbers (TRANSCTB) of many journal entries of one company written through the entry
// writer in a few set-based statements: on PostgreSQL the keys and numbers travel as two array parameters
// joined to the entries; on SQLite through a temporary table whose keys the update searches in the entries'
// primary key. Every entry passes the numbering's rules before anything is written. Runs in the caller's
// transaction.

#include <cstdint>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// (entry key, new transaction number).
using TransacaoLctoCtb = std::pair<std::int64_t, std::int64_t>;

// Answers the entries changed. Raises the writer's refusal ("Lançamento N da empresa E: ...") with nothing
// of the block written.
std::int64_t GravarTransacoesLctoCtb(fw::Sessao& sessao, int empresa,
                                     const std::vector<TransacaoLctoCtb>& linhas);

} // namespace vorn
