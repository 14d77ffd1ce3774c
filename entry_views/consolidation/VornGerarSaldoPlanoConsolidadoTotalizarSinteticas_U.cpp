/*
 * Rolls balances up the chart of accounts in every company entry that has one, the group's
 * included, so each parent holds the sum of what lies below it. It works in place on the balance
 * rows and expects the analytic balances to be there already. Each date slot is summed on its own.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalizarSinteticas_U.h"

#include "framework/messages/Progresso.h"

namespace vorn {

void TnGerarSaldoPlanoConsolidadoTotalizarSinteticas::Executar(TListaEmpresas& empresas) {
    if (!config_.TotalizaSintetica) return;
    for (auto& [codigo, empresa] : empresas) {
        if (!empresa.cdsSaldoPlano) continue;
        if (config_.Progresso) config_.Progresso->Texto("Totalizando Contas Sintéticas...");
        Totalizar(*empresa.cdsSaldoPlano);
        empresa.cdsSaldoPlano->IgualarSaldoAjustado();
    }
}

void TnGerarSaldoPlanoConsolidadoTotalizarSinteticas::Totalizar(TSaldoPlano& saldo) {
    const auto& contas = saldo.Plano().Contas();
    const auto slots = saldo.Periodos().Quantidade();
    // A parent must be complete before it is passed on, hence deepest first: 10 on a leaf reaches
    // its parent, and the parent's own turn carries that 10 to the grandparent.
    for (const int conta : saldo.Plano().DeBaixoParaCima()) {
        const int pai = contas[static_cast<std::size_t>(conta)].Pai;
        if (pai < 0) continue;
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const auto& l = saldo.Linha(conta, slot);
            if (!l.TemValor()) continue;
            auto& p = saldo.Linha(pai, slot);
            p.SaldoAnterior += l.SaldoAnterior;
            p.Debito += l.Debito;
            p.Credito += l.Credito;
            p.Movimento += l.Movimento;
            p.SaldoAtual += l.SaldoAtual;
            // The parent's elimination columns restart at zero, so they are filled only after this
            // pass.
            p.ValorEliminacaoDebito = fw::Decimal(0);
            p.ValorEliminacaoCredito = fw::Decimal(0);
            p.RecebeuSaldo = true;
        }
    }
}

} // namespace vorn
