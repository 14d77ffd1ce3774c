#include "entries/journal/ChaveLctoCtb.h"

namespace vorn {

std::string NomeSequenciaLctoCtb(int codigoEmpresa) {
    return fw::NomeSequenciaDinamica("DYN_GENCHAVELCTOCTB", codigoEmpresa);
}

std::int64_t ProximaChaveLctoCtb(fw::Conexao& con, int codigoEmpresa) {
    return con.PegarProximaSequence(NomeSequenciaLctoCtb(codigoEmpresa));
}

std::vector<std::int64_t> ProximasChavesLctoCtb(fw::Conexao& con, int codigoEmpresa,
                                                std::int64_t quantidade) {
    return con.PegarProximasSequence(NomeSequenciaLctoCtb(codigoEmpresa), quantidade);
}

} // namespace vorn
