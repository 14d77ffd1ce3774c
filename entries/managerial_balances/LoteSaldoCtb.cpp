#include "entries/managerial_balances/LoteSaldoCtb.h"

#include "framework/base/Variant.h"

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
    for (const auto& sql : ComandosLoteSaldoCtb(con_.GetDialeto()))
        con_.ExecuteDirect(sql, valores);
    con_.ExecuteDirect("DELETE FROM SALDOCTBLOTE WHERE CODIGOEMPRESA = :pEmpresa AND CHAVEINICIAL = :pInicio",
                       {empresa_, static_cast<long long>(inicio_)});
    transacao_.Confirmar();
    concluido_ = true;
}

} // namespace vorn
