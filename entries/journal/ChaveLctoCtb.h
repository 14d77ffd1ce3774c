#pragma once
// Keys of new journal entries: one sequence per company, DYN_GENCHAVELCTOCTB_<company>.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

std::string NomeSequenciaLctoCtb(int codigoEmpresa);
// The next free CHAVELCTOCTB of the company; never repeats, also across sessions.
std::int64_t ProximaChaveLctoCtb(fw::Conexao& con, int codigoEmpresa);
// `quantidade` free keys of the company in one draw, ascending.
std::vector<std::int64_t> ProximasChavesLctoCtb(fw::Conexao& con, int codigoEmpresa, std::int64_t quantidade);

} // namespace vorn
