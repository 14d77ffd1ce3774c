#include "entries/managerial_balances/LoteSaldoCtb.h"

#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "framework/base/Variant.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

LoteSaldoCtb::LoteSaldoCtb(fw::Conexao& con, int codigoEmpresa, std::int64_t primeiraChave,
                           std::int64_t ultimaChave)
    : con_(con), transacao_(con), empresa_(codigoEmpresa), inicio_(primeiraChave), fim_(ultimaChave) {
    con_.ExecuteDirect(
        "INSERT INTO SALDOCTBLOTE (CODIGOEMPRESA, CHAVEINICIAL, CHAVEFINAL) VALUES (:pEmpresa, "
        ":pInicio, :pFim)",
        {empresa_, static_cast<long long>(inicio_), static_cast<long long>(fim_)});
    NomearLoteParaGatilhos(fmt::format("{},{},{}", empresa_, inicio_, fim_));
}

// PostgreSQL only: set in the savepoint, so a rollback to it takes the setting back with the SALDOCTBLOTE
// row.
void LoteSaldoCtb::NomearLoteParaGatilhos(const std::string& faixa) {
    if (con_.GetDialeto() != fw::Dialeto::PostgreSQL) return;
    con_.ExecuteQuery("SELECT set_config(:pNome, :pFaixa, true)", {std::string(kConfigLoteSaldoCtb), faixa});
}

LoteSaldoCtb::~LoteSaldoCtb() {
    if (concluido_) return;
    // The entries appended so far were never counted: they go with the savepoint.
    try {
        transacao_.Desfazer();
    } catch (...) {
    }
}

void LoteSaldoCtb::Concluir() {
    const std::vector<fw::Variant> valores{empresa_, static_cast<long long>(inicio_),
                                           static_cast<long long>(fim_)};
    const auto dialeto = con_.GetDialeto();
    for (const auto& sql : ComandosLoteSaldoCtb(dialeto))
        con_.ExecuteDirect(sql, valores);
    if (con_.ExecuteQuery(SqlLoteSaldoCtbTemMoeda(dialeto), valores)->RecordCount() > 0)
        for (const auto& sql : ComandosLoteSaldoCtbMoeda(dialeto))
            con_.ExecuteDirect(sql, valores);
    MarcarSaldoCtbMensalHistDefasado(con_, empresa_);
    con_.ExecuteDirect("DELETE FROM SALDOCTBLOTE WHERE CODIGOEMPRESA = :pEmpresa AND CHAVEINICIAL = :pInicio",
                       {empresa_, static_cast<long long>(inicio_)});
    // An outer bulk write still open keeps its entries out through its SALDOCTBLOTE row.
    NomearLoteParaGatilhos("");
    transacao_.Confirmar();
    concluido_ = true;
}

} // namespace vorn
