/*
 * Tells whether a company's batch has entries by one lookup in LCTOCTB, with company and batch
 * passed as parameters, not as text.
 */
#include "framework/accounting/LoteCtb.h"

#include "framework/db/RotinasSQL.h"

namespace fw {

bool VerificaTemLoteCTB(Conexao& con, int empresa, std::int64_t lote) {
    return TnDMSQLDataSet(con).PegarTemRegistro("LCTOCTB", "CODIGOEMPRESA",
                                                "CODIGOEMPRESA = :pEmpresa AND CODIGOLOTECTB = :pLote",
                                                {empresa, static_cast<long long>(lote)});
}

} // namespace fw
