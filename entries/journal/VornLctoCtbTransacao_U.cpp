/*
 * Totals the entries that share a TRANSCTB number within one company and gives them a new date.
 * TotaisTransacao runs one sum for each account column, and TTotaisTransacao compares the two.
 * AtualizarDataTransacao issues its updates inside a savepoint, so the lines and their entries get
 * the new date together or not at all.
 */
#include "entries/journal/VornLctoCtbTransacao_U.h"

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

namespace vorn {
namespace {

fw::Decimal SomaLctoCtbTransacao(fw::Conexao& con, const char* conta, int empresa, std::int64_t transacao) {
    const auto soma = fw::TnDMSQLDataSet(con).PegarValorCampo(
        "LCTOCTB", "SUM(VALORLCTOCTB)",
        fmt::format("{} is not null and CODIGOEMPRESA = :pCodigoEmpresa and TRANSCTB = :pTransCtb", conta),
        {fw::Variant(empresa), fw::Variant(static_cast<long long>(transacao))});
    // SUM over no rows gives null, so a transaction without entries on this side totals zero.
    return soma.IsNull() ? fw::Decimal() : soma.AsDecimal();
}

} // namespace

// An entry of 100.00 with both accounts and one of 50.00 with only a debit account give 150.00 -
// 100.00 = 50.00.
fw::Decimal TTotaisTransacao::Diferenca() const {
    return fw::RoundValor(debito - credito, 2);
}

TTotaisTransacao TotaisTransacao(fw::Conexao& con, int empresa, std::int64_t transacao) {
    return {.debito = SomaLctoCtbTransacao(con, "CONTACTBDEB", empresa, transacao),
            .credito = SomaLctoCtbTransacao(con, "CONTACTBCRED", empresa, transacao)};
}

std::int64_t AtualizarDataTransacao(fw::Conexao& con, int empresa, std::int64_t transacao, std::int64_t chave,
                                    fw::Data data) {
    // Entries without a transaction may share the number 0, so going on would redate all of those
    // in the company.
    if (transacao == 0) return 0;
    // One value for each distinct parameter name, in order of first appearance; the statements
    // below name them in the same order.
    const fw::Valores valores{fw::Variant(data), fw::Variant(empresa),
                              fw::Variant(static_cast<long long>(transacao)),
                              fw::Variant(static_cast<long long>(chave))};
    fw::Transacao savepoint(con);
    // The lines first, while the entries still show which ones belong to the transaction.
    for (const char* linhas : {"LCTOGER", "LCTOATIVDIFERENC"})
        con.ExecuteDirect(
            fmt::format("update {} set DATALCTOCTB = :pDataLctoCtb where CODIGOEMPRESA = "
                        ":pCodigoEmpresa and CHAVELCTOCTB in (select CHAVELCTOCTB from LCTOCTB where "
                        "CODIGOEMPRESA = :pCodigoEmpresa and TRANSCTB = :pTransCtb and "
                        "CHAVELCTOCTB <> :pChaveLctoCtb)",
                        linhas),
            valores);
    const auto movidos =
        con.ExecuteDirect("update LCTOCTB set DATALCTOCTB = :pDataLctoCtb where CODIGOEMPRESA = "
                          ":pCodigoEmpresa and TRANSCTB = :pTransCtb and CHAVELCTOCTB <> "
                          ":pChaveLctoCtb",
                          valores);
    savepoint.Confirmar();
    return movidos;
}

} // namespace vorn
