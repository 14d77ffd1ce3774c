/*
 * Gives one company's LCTOGER lines their new accounts in a single UPDATE.
 */
#include "entries/managerial_balances/ContasLctoGer.h"

#include "framework/base/Variant.h"
#include "framework/db/Conexao.h"

#include <fmt/format.h>

namespace vorn {

std::int64_t RenomearContasLctoGer(fw::Conexao& con, int empresa, std::string_view pares) {
    // Without the IN filter, unmapped lines would get a NULL account; being one statement, pairs
    // 10 to 20 and 20 to 10 swap without chaining.
    return con.ExecuteDirect(
        fmt::format("UPDATE LCTOGER SET CONTACTB = (SELECT M.NOVACONTACTB FROM {0} M WHERE M.CONTACTB = "
                    "LCTOGER.CONTACTB) WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB IN (SELECT CONTACTB FROM "
                    "{0})",
                    pares),
        {fw::Variant(empresa)});
}

} // namespace vorn
