#include "core/rural_cash_book/ContratoExploracaoFuncoes.h"

namespace vorn {

fw::Decimal TVornContratoExploracaoFuncoes::CalcularPercentualRateado(const fw::Decimal& percContraparte,
                                                                      const fw::Decimal& percExplorado,
                                                                      const fw::Decimal& rateado) {
    const fw::Decimal centesimo = fw::Decimal::Parse("0.01");
    const fw::Decimal limite = fw::Decimal::Parse("0.05");
    fw::Decimal percentual = fw::RoundValor(
        fw::Dividir(fw::RoundValor(percContraparte) * fw::Decimal(100), fw::RoundValor(percExplorado)));
    fw::Decimal resto = fw::RoundValor(fw::Decimal(100) - fw::RoundValor(rateado));
    if (resto > fw::Decimal()) {
        if (resto - percentual < limite) resto = fw::RoundValor(resto - percentual);
        if (resto < limite) {
            while (resto > fw::Decimal()) {
                percentual = fw::RoundValor(percentual + centesimo);
                resto = fw::RoundValor(resto - centesimo);
            }
        }
    }
    return percentual;
}

} // namespace vorn
