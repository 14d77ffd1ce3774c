#include "core/rural_cash_book/VornSaldoFinalLCDPR_U.h"

#include "framework/base/Formato.h"

namespace vorn {

fw::Decimal TSaldoFinalLCDPR::Movimentar(std::int64_t imovel, std::int64_t tipoLancamento,
                                         const fw::Decimal& valor) {
    auto& v = porImovel_[consolidar_ ? 1 : imovel];
    v.VL_ENTRADA += ValorEntrada(tipoLancamento, valor);
    v.VL_SAIDA += ValorSaida(tipoLancamento, valor);
    return v.VL_ENTRADA - v.VL_SAIDA;
}

fw::Decimal TSaldoFinalLCDPR::TotalizarValorMesAnterior(std::int64_t tipoLancamento,
                                                        const fw::Decimal& valor) {
    total_.VL_ENTRADA += ValorEntrada(tipoLancamento, valor);
    total_.VL_SAIDA += ValorSaida(tipoLancamento, valor);
    return SaldoFinalMesAnterior();
}

std::string FormatarSaldoLCDPR(const fw::Decimal& valor) {
    // Parsed once: the cash book formats a balance for every row.
    static const fw::FormatoNumerico kMascara("#,##0.00");
    if (valor.Sign() >= 0) return kMascara.Formatar(valor);
    // The parentheses go around the text in place, without a second one.
    auto texto = kMascara.Formatar(-valor);
    texto.insert(texto.begin(), '(');
    texto.push_back(')');
    return texto;
}

} // namespace vorn
