#include "framework/accounting/ValorEliminacao.h"

#include "framework/db/RotinasSQL.h"

namespace fw {

Decimal GetValorEliminacao(Conexao& con, int sequencia, int empresaContraparte,
                           std::int64_t contaContraparte) {
    // The key also holds the group chart, which the owner row fixes; summing keeps one answer per row.
    return TnDMSQLDataSet(con)
        .PegarValorCampo("VALORELIMINADOEMPCONTRAPARTE", "SUM(VALORELIMINADO)",
                         "SEQUENCIA = :pSequencia AND EMPRESACONTRAPARTE = :pEmpresa AND "
                         "CONTACONTRAPARTE = :pConta",
                         {sequencia, empresaContraparte, static_cast<long long>(contaContraparte)})
        .AsDecimal();
}

} // namespace fw
