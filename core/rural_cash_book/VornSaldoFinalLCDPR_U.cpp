#include "core/rural_cash_book/VornSaldoFinalLCDPR_U.h"

#include <array>
#include <cstdint>
#include <limits>

namespace vorn {

fw::Decimal TSaldoFinalLCDPR::Movimentar(std::int64_t imovel, std::int64_t tipoLancamento,
                                         const fw::Decimal& valor) {
    auto& v = porImovel_[consolidar_ ? 1 : imovel];
    v.VL_ENTRADA += ValorEntrada(tipoLancamento, valor);
    v.VL_SAIDA += ValorSaida(tipoLancamento, valor);
    return v.VL_ENTRADA - v.VL_SAIDA;
}

namespace {

// Backwards from the end of `b`: two decimals, ',', the integer digits with a dot every three. A balance's
// mantissa nearly always fits 64 bits, whose division by ten is a multiplication.
template <class Inteiro> std::size_t EscreverDigitosSaldo(Inteiro m, std::array<char, 64>& b, std::size_t i) {
    for (int casa = 0; casa < 2; ++casa, m /= 10)
        b[--i] = static_cast<char>('0' + static_cast<int>(m % 10));
    b[--i] = ',';
    for (int digitos = 0; digitos == 0 || m > 0; ++digitos, m /= 10) {
        if (digitos > 0 && digitos % 3 == 0) b[--i] = '.';
        b[--i] = static_cast<char>('0' + static_cast<int>(m % 10));
    }
    return i;
}

} // namespace

// Written straight from the mantissa at two places (rounded as the mask "#,##0.00" rounds): the cash book
// formats a balance for every row.
std::string FormatarSaldoLCDPR(const fw::Decimal& valor) {
    const bool negativo = valor.Sign() < 0;
    const auto absoluto = valor.Abs();
    const auto m = (absoluto.Scale() == 2 ? absoluto : fw::RoundValor(absoluto, 2).Rescale(2)).Mantissa();
    std::array<char, 64> b{};
    std::size_t i = b.size();
    if (negativo) b[--i] = ')';
    i = m <= std::numeric_limits<std::uint64_t>::max()
            ? EscreverDigitosSaldo(static_cast<std::uint64_t>(m), b, i)
            : EscreverDigitosSaldo(m, b, i);
    if (negativo) b[--i] = '(';
    return std::string(b.data() + i, b.size() - i);
}

} // namespace vorn
