/*
 * Splits an amount over cost centres by percentage, in two steps. CalcularValoresRateio rounds the
 * shares and tells whether the percentages close at 100. DistribuirRateio starts from that result,
 * keeps the positive shares in cost-centre order and lets the last line absorb the difference.
 */
#include "entries/managerial_balances/RateioGerencial.h"

#include <algorithm>

namespace vorn {

ValoresRateio CalcularValoresRateio(const fw::Decimal& valor, std::vector<ParcelaRateio> parcelas) {
    // Equal percentages go by cost centre, so that the result does not depend on the reading order.
    std::stable_sort(parcelas.begin(), parcelas.end(), [](const ParcelaRateio& a, const ParcelaRateio& b) {
        return a.percentual != b.percentual ? a.percentual > b.percentual : a.centro < b.centro;
    });
    static const fw::Decimal umCentavo = fw::Decimal::Parse("0.01");
    ValoresRateio r;
    fw::Decimal totalPercentual;
    bool elevouCentavo = false;
    for (const auto& p : parcelas) {
        // The closing test adds percentages already rounded to 2 places, while the share uses the
        // full one: three of 33.33333333 add up to 99.99, so no remainder is placed.
        totalPercentual += fw::RoundValor(p.percentual, 2);
        const auto bruto = (valor * p.percentual).Divide(fw::Decimal(100), 10);
        fw::Decimal parcela;
        if (bruto.Sign() > 0 && bruto < umCentavo && !elevouCentavo) {
            parcela = umCentavo;
            elevouCentavo = true;
        } else {
            parcela = fw::RoundValor(bruto, 2);
        }
        r.linhas.push_back({p.centro, parcela});
    }
    r.fechaCem = fw::RoundValor(totalPercentual, 2) == fw::Decimal(100);
    return r;
}

std::vector<LinhaRateio> DistribuirRateio(const fw::Decimal& valor,
                                          const std::vector<ParcelaRateio>& parcelas) {
    const auto calculados = CalcularValoresRateio(valor, parcelas);
    std::vector<LinhaRateio> linhas;
    fw::Decimal soma;
    for (const auto& l : calculados.linhas)
        if (l.valor.Sign() > 0) {
            linhas.push_back(l);
            soma += l.valor;
        }
    std::sort(linhas.begin(), linhas.end(),
              [](const LinhaRateio& a, const LinhaRateio& b) { return a.centro < b.centro; });
    const auto resto = fw::RoundValor(valor - soma, 2);
    if (calculados.fechaCem && !resto.IsZero() && !linhas.empty()) {
        auto& ultima = linhas.back();
        ultima.valor = fw::RoundValor(ultima.valor + resto, 2);
        // A negative remainder can use up the line: 0.01 split 50/50 gives two shares of 0.01, the
        // remainder is -0.01, and the last line falls to zero and is dropped.
        if (ultima.valor.Sign() <= 0) linhas.pop_back();
    }
    return linhas;
}

} // namespace vorn
