/*
 * Answers a participant's person code by passing the tax id unchanged to the person register's
 * lookup.
 */
#include "framework/siblings/TnCodigoParticipanteSugestao.h"

#include "framework/siblings/TnUtilPessoa.h"

namespace fw {

std::optional<std::int64_t> TnCodigoParticipanteSugestao::TryGetPessoa(std::string_view inscricao) const {
    return TnUtilPessoa(con_).EncontrarPessoaPorInscrFed(inscricao);
}

} // namespace fw
