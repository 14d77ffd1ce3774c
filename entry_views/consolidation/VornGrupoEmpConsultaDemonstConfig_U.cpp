/*
 * Holds the rules for building the period list, signing a value and applying a print rule. They
 * keep no state; the last two work on one line at a time, with the sign applied before the print
 * rule.
 */
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstConfig_U.h"

#include <algorithm>

namespace vorn::consulta_demonstracoes_grupo {

void AdicionarPeriodo(std::vector<TPeriodoSaldo>& lista, std::optional<fw::Data> inicial, fw::Data final,
                      TTipoPeriodo tipo) {
    if (!inicial) return;
    // Taking the index from the list's size keeps the indexes running from 0 without gaps, as a
    // rejected period uses none up.
    TPeriodoSaldo periodo{.IndexPeriodo = static_cast<int>(lista.size()),
                          .DataInicial = *inicial,
                          .DataFinal = final,
                          .TipoPeriodo = tipo};
    // The same dates as another kind of period still make a period of their own.
    const auto igual = [&](const TPeriodoSaldo& p) {
        return p.DataInicial == periodo.DataInicial && p.DataFinal == periodo.DataFinal &&
               p.TipoPeriodo == periodo.TipoPeriodo;
    };
    if (std::ranges::none_of(lista, igual)) lista.push_back(periodo);
}

fw::Decimal ComSinalDemonstracao(int natureza, const fw::Decimal& saldo, const fw::Decimal& valor) {
    const fw::Decimal zero;
    const auto modulo = valor < zero ? zero - valor : valor;
    // With nature -1, a balance of -50 and a value of 30, the result is -30; with a balance of 50
    // it is 30.
    const bool negativo = (natureza == -1 && saldo < zero) || (natureza == 1 && !(saldo < zero));
    return negativo ? zero - modulo : modulo;
}

bool AplicarRegraImpressao(int imprimir, std::vector<std::optional<fw::Decimal>>& valores) {
    const fw::Decimal zero;
    const auto regra = [&](const fw::Decimal& v) {
        switch (imprimir) {
        case 2:
            return !v.IsZero();
        case 3:
            return zero < v;
        case 4:
            return !(v < zero);
        case 5:
            return v < zero;
        case 6:
            return !(zero < v);
        default:
            return true;
        }
    };
    if (imprimir < 1 || imprimir > 7) return false;
    // Rules 2 to 6 need at least one passing value. Under rule 3, the values 10 and -5 become 10
    // and 0 and the line stays; -5 alone becomes 0 and the line goes. Rule 2 never changes a
    // value.
    bool fica = imprimir == 1 || imprimir == 7;
    for (auto& v : valores) {
        if (imprimir == 7) {
            v.reset();
            continue;
        }
        if (imprimir == 1 || !v) continue;
        if (regra(*v))
            fica = true;
        else if (imprimir >= 3)
            v = zero;
    }
    return fica;
}

} // namespace vorn::consulta_demonstracoes_grupo
