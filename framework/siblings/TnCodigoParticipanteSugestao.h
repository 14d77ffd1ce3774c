#pragma once
// Suggests the person of an entry's participant from a tax id.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace fw {

class TnCodigoParticipanteSugestao {
public:
    explicit TnCodigoParticipanteSugestao(Conexao& con) : con_(con) {}

    // The person registered with the same tax id (punctuation ignored), or none.
    std::optional<std::int64_t> TryGetPessoa(std::string_view inscricao) const;

private:
    Conexao& con_;
};

} // namespace fw
