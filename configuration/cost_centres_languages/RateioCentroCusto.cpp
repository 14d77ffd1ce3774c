/*
 * Loads an account's stored percentages by cost centre and adds them up. The sum stays in
 * decimals, so 33.33 + 33.33 + 33.34 is exactly 100.
 */
#include "configuration/cost_centres_languages/RateioCentroCusto.h"

#include "framework/db/RotinasSQL.h"

namespace vorn {

PercentuaisPorCentro LerRateioConta(fw::Conexao& con, const fw::Variant& empresa, const fw::Variant& conta) {
    PercentuaisPorCentro percentuais;
    // A null key gives an empty map without a query, the same result as an account with no
    // distribution.
    if (empresa.IsNull() || conta.IsNull()) return percentuais;
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOCENTROCUSTO, PERCRATEIO FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = "
                        ":pEmpresa AND CONTACTB = :pConta",
                        {empresa, conta});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        percentuais[rs->Valor(i, 0).AsInt64()] = rs->Valor(i, 1).AsDecimal();
    return percentuais;
}

fw::Decimal Somar(const PercentuaisPorCentro& percentuais) {
    fw::Decimal total;
    for (const auto& [centro, percentual] : percentuais)
        total += percentual;
    return total;
}

} // namespace vorn
