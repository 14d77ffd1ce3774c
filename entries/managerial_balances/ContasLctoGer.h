#pragma once
// The accounts of a company's managerial (cost-centre) lines renamed with their entries' sides: a chart swap
// or a merge of accounts gives every line of an old account the new one, set-wise, inside the caller's
// transaction. The entries themselves change through the entry writer first, which checks their rules; a
// line only follows its side.

#include <cstdint>
#include <string_view>

namespace fw {
class Conexao;
}

namespace vorn {

// `pares` is a table of the caller's code with the columns CONTACTB (old account, unique) and NOVACONTACTB
// (new account). Answers the lines renamed.
std::int64_t RenomearContasLctoGer(fw::Conexao& con, int empresa, std::string_view pares);

} // namespace vorn
