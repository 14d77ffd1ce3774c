/*
 * Finds a municipality by its CODIGORAIS with one parameterised query and copies the row into a
 * Municipio.
 */
#include "framework/siblings/TnUtilMunicipio.h"

#include "framework/db/RotinasSQL.h"

namespace fw {

std::optional<Municipio> TnUtilMunicipio::EncontrarMunicipioCodigoRais(std::int64_t codigo) const {
    // Zero and negative codes answer none without a query.
    if (codigo <= 0) return std::nullopt;
    // The order makes the answer repeatable: should several rows share a code, the first by state,
    // then by municipality code, is taken.
    auto rs = ExecutarSQLRO(con_,
                            "SELECT SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS FROM MUNICIPIO "
                            "WHERE CODIGORAIS = :pCodigoRais ORDER BY SIGLAESTADO, CODIGOMUNIC",
                            {codigo});
    if (rs->IsEmpty()) return std::nullopt;
    return Municipio{.siglaEstado = rs->Valor(0, 0).AsString(),
                     .codigoMunic = rs->Valor(0, 1).AsInt(),
                     .nome = rs->Valor(0, 2).AsString(),
                     .codigoRais = rs->Valor(0, 3).AsInt64()};
}

} // namespace fw
