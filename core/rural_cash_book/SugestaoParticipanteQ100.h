#pragma once
// The participant a Q100 record suggests for an entry: the person whose client or supplier account (of the
// company's person group, else of the company itself) is the entry's debit or credit account, when that
// account lies in the group's client or supplier range. Reads the company's person accounts once.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace fw {
class Conexao;
}

namespace vorn {

struct ContasGrupoQ100 {
    std::int64_t grupo = 0;
    std::int64_t clienteIni = 0;
    std::int64_t clienteFim = 0;
    std::int64_t fornecedorIni = 0;
    std::int64_t fornecedorFim = 0;
};

class SugestaoParticipanteQ100 {
public:
    SugestaoParticipanteQ100(fw::Conexao& con, std::int64_t empresa);

    std::optional<std::int64_t> TryGetPessoa(const ContasGrupoQ100& grupo, std::int64_t contaDeb,
                                             std::int64_t contaCred) const;

private:
    std::optional<std::int64_t> PessoaDaConta(std::int64_t grupo, std::int64_t conta) const;

    // (group, account) -> person; group 0 holds the company's own person accounts.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> pessoas_;
};

} // namespace vorn
