#include "entries/managerial_balances/LoteSaldoCtb.h"

#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "framework/base/Variant.h"
#include "framework/db/RowSet.h"

namespace vorn {

LoteSaldoCtb::LoteSaldoCtb(fw::Conexao& con, int codigoEmpresa, std::int64_t primeiraChave,
                           std::int64_t ultimaChave)
    : con_(con), transacao_(con), empresa_(codigoEmpresa), inicio_(primeiraChave), fim_(ultimaChave) {
    con_.ExecuteDirect(
        "INSERT INTO SALDOCTBLOTE (CODIGOEMPRESA, CHAVEINICIAL, CHAVEFINAL) VALUES (:pEmpresa, "
        ":pInicio, :pFim)",
        {empresa_, static_cast<long long>(inicio_), static_cast<long long>(fim_)});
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
    transacao_.Confirmar();
    concluido_ = true;
}

} // namespace vorn
