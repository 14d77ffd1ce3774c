/*
 * Works on entry 0 alone, in two phases. The first reads eliminations and adjustments from the
 * database and gathers them in memory by account and date slot, one map for the accounts posted to
 * and one for their ancestors. The second writes the gathered totals to the balance rows.
 * Gathering first means each row's elimination side is decided once, from its total and its
 * unchanged current balance. The balances must already be totalled and the adjusted balance set,
 * because this step changes that balance and does not derive it.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalizarValorEliminacao_U.h"

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {
namespace {

constexpr int kControladoraValorEliminacao = 0;

// Reduces the balance towards zero by the amount; it may change sign.
fw::Decimal ReduzirValorEliminacao(const fw::Decimal& saldo, const fw::Decimal& valor) {
    // Works on magnitudes and puts the sign back: -100 reduced by 30 gives -70, while 50 reduced
    // by 80 gives -30 and -50 reduced by 80 gives 30. The sign of the amount does not matter.
    const auto reduzido = saldo.Abs() - valor.Abs();
    return saldo.Sign() >= 0 ? reduzido : -reduzido;
}

} // namespace

void TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::Executar(TListaEmpresas& empresas) {
    if (!config_.TotalizarValoresEliminacao && !config_.TotalizarValoresAjuste) return;
    const auto consolidado = empresas.find(0);
    // Without a consolidated entry, or with one that has no chart, there is nothing to adjust and
    // no query is run.
    if (consolidado == empresas.end() || !consolidado->second.cdsSaldoPlano) return;
    saldo_ = consolidado->second.cdsSaldoPlano.get();
    // The totals are members, so a second run on the same object would add to the first one's
    // amounts if they were not cleared.
    analiticas_.clear();
    sinteticas_.clear();
    if (config_.TotalizarValoresEliminacao) {
        // The natures must be loaded before the eliminations are summed, since each elimination
        // looks its account up there.
        LerNaturezasControladora();
        SomarEliminacoes();
    }
    if (config_.TotalizarValoresAjuste) SomarAjustes();
    Aplicar(*saldo_);
}

// The nature of the controlling company's account linked to each group account.
void TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::LerNaturezasControladora() {
    const auto rs = fw::ExecutarSQLRO(
        fw::SessaoAtual().GetConexao(),
        "SELECT RE.CODIGOCONTAGRUPOEMP, PE.NATURSALDO FROM PLANOESPEC PE JOIN PLANOGRUPOEMPRELACESPEC RE ON "
        "RE.CODIGOEMPRESA = PE.CODIGOEMPRESA AND RE.CONTACTB = PE.CONTACTB JOIN RELACAOEMPCONSOLIDADASDET DT "
        "ON "
        "DT.CODIGOEMPRESA = RE.CODIGOEMPRESA AND DT.CODIGORELACAOEMP = :pGrupo WHERE DT.TIPOEMPRESA = :pTipo "
        "AND "
        "RE.CODIGOPLANOGRUPOEMP = :pPlano GROUP BY PE.NATURSALDO, RE.CODIGOCONTAGRUPOEMP ORDER BY "
        "RE.CODIGOCONTAGRUPOEMP, PE.NATURSALDO DESC",
        {fw::Variant(config_.GrupoEmpresarial), fw::Variant(kControladoraValorEliminacao),
         fw::Variant(config_.PlanoConsolidado)});
    naturezasControladora_.clear();
    // The first row of a code wins. The query sorts natures in descending order, so a group
    // account linked to accounts of nature 1 and -1 keeps 1. A null nature counts as 1.
    for (const auto& l : rs->Linhas())
        naturezasControladora_.try_emplace(l[0].AsInt64(), l[1].IsNull() ? 1 : l[1].AsInt());
}

// Takes the account's index in the chart, not its code. An account with an elimination but no link
// to the controlling company stops the whole run with an error, so the amount is not posted under
// a guessed nature.
int TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::NaturezaControladora(int conta) const {
    const auto codigo = saldo_->Plano().Contas()[static_cast<std::size_t>(conta)].Codigo;
    const auto it = naturezasControladora_.find(codigo);
    if (it == naturezasControladora_.end())
        throw fw::ENError("Conta " + std::to_string(codigo) +
                          " não encontrada no relacionamento do plano específico da empresa controladora.");
    return it->second;
}

// Both sides of every counterpart line of the group's eliminations in the months of the period.
void TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::SomarEliminacoes() {
    // The dates are widened to whole months: a period from the 10th of March to the 15th of April
    // reads everything from the 1st of March to the 30th of April.
    const auto rs = fw::ExecutarSQLRO(
        fw::SessaoAtual().GetConexao(),
        "SELECT DT.CONTADETENTORA, CT.CONTACONTRAPARTE, CT.VALORELIMINADO, DT.COMPETENCIA FROM "
        "VALORELIMINADOEMPDETENTORA DT JOIN VALORELIMINADOEMPCONTRAPARTE CT ON CT.SEQUENCIA = DT.SEQUENCIA "
        "AND "
        "CT.CODIGOPLANOGRUPOEMP = DT.CODIGOPLANOGRUPOEMP WHERE CT.CODIGOPLANOGRUPOEMP = "
        ":pPlanoGrupoEmpresarial "
        "AND DT.CODIGORELACAOEMP = :pGrupo AND DT.COMPETENCIA BETWEEN :pDataInicial AND :pDataFinal ORDER BY "
        "DT.CONTADETENTORA, CT.CONTACONTRAPARTE",
        {fw::Variant(config_.PlanoConsolidado), fw::Variant(config_.GrupoEmpresarial),
         fw::Variant(config_.DataInicial.PrimeiroDiaMes()), fw::Variant(config_.DataFinal.UltimoDiaMes())});
    const auto& plano = saldo_->Plano();
    for (const auto& l : rs->Linhas()) {
        if (l[2].IsNull()) continue;
        const auto valor = l[2].AsDecimal();
        const auto slot = saldo_->Periodos().SlotDaData(l[3].AsData());
        // Holder and counterpart accounts both receive the full amount with the same sign. Debit
        // or credit is settled later, for each row.
        for (const auto& conta : {l[0], l[1]}) {
            // An account the chart does not have has no row to reach.
            if (const int indice = plano.IndiceConta(conta.AsInt64()); indice >= 0)
                SomarEliminacao(indice, slot, valor);
        }
    }
}

// The nature is looked up once, for the account posted to, and handed to all its ancestors. The
// lookup comes before the maps are touched because it may throw.
void TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::SomarEliminacao(int conta, std::size_t slot,
                                                                           const fw::Decimal& valor) {
    const int natureza = NaturezaControladora(conta);
    const auto somar = [&](Efeito& e) {
        // Later eliminations on the same row add their amount but do not change its nature. An
        // ancestor fed by several accounts therefore keeps the nature of the first one in the
        // query's order.
        if (!e.TemEliminacao) e.NaturezaControladora = natureza;
        e.TemEliminacao = true;
        e.Eliminacao += valor;
    };
    somar(analiticas_[{conta, slot}]);
    const auto& contas = saldo_->Plano().Contas();
    // Climbs until an account has no parent, marked by a negative index. An account that is posted
    // to directly and also lies above another posted account gets an entry in both maps, and both
    // are applied to its row.
    for (int pai = contas[static_cast<std::size_t>(conta)].Pai; pai >= 0;
         pai = contas[static_cast<std::size_t>(pai)].Pai)
        somar(sinteticas_[{pai, slot}]);
}

// Each adjustment line twice: as its debit account and as its credit account.
void TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::SomarAjustes() {
    const auto rs = fw::ExecutarSQLRO(
        fw::SessaoAtual().GetConexao(),
        "SELECT CODIGOCONTAGRUPOEMPDEB, CODIGOCONTAGRUPOEMPCRE, VALOR, COMPETENCIA FROM LCTOAJUSTEHOLDINGDET "
        "WHERE "
        "CODIGORELACAOEMP = :pGrupo AND CODIGOPLANOGRUPOEMP = :pPlano AND COMPETENCIA BETWEEN :pDataInicial "
        "AND "
        ":pDataFinal",
        {fw::Variant(config_.GrupoEmpresarial), fw::Variant(config_.PlanoConsolidado),
         fw::Variant(config_.DataInicial.PrimeiroDiaMes()), fw::Variant(config_.DataFinal.UltimoDiaMes())});
    const auto& plano = saldo_->Plano();
    const auto& contas = plano.Contas();
    auto& naturezas = fw::PlanoConsolidado();
    for (const auto& l : rs->Linhas()) {
        if (l[2].IsNull()) continue;
        const auto valor = l[2].AsDecimal();
        const auto slot = saldo_->Periodos().SlotDaData(l[3].AsData());
        for (const bool debito : {true, false}) {
            const auto& codigo = l[debito ? 0 : 1];
            // A null code and a code outside the chart both end as a negative index. Only that
            // side is skipped; the other side of the entry still counts.
            const int conta = codigo.IsNull() ? -1 : plano.IndiceConta(codigo.AsInt64());
            if (conta < 0) continue;
            const auto& c = contas[static_cast<std::size_t>(conta)];
            const int natureza = naturezas.NaturezaClassificacao(config_.PlanoConsolidado, c.Classif);
            // The adjustment is positive when its side matches the account's nature: with nature
            // 1, a debit of 100 adds 100 and a credit of 100 takes 100 off; with any other nature
            // it is the reverse. Ancestors receive the sign worked out here, not one from their
            // own nature. The debit and credit totals stay unsigned by this rule.
            const auto sinal = (natureza == 1) == debito ? valor : -valor;
            const auto somar = [&](Efeito& e) {
                e.TemAjuste = true;
                e.Ajuste += sinal;
                (debito ? e.AjusteDebito : e.AjusteCredito) += valor;
            };
            somar(analiticas_[{conta, slot}]);
            for (int pai = c.Pai; pai >= 0; pai = contas[static_cast<std::size_t>(pai)].Pai)
                somar(sinteticas_[{pai, slot}]);
        }
    }
}

void TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::Aplicar(TSaldoPlano& saldo) const {
    const auto& contas = saldo.Plano().Contas();
    const auto aplicar = [&](const Efeitos& efeitos, bool sintetica) {
        // This switch hides only the columns of ancestor rows. Their adjusted balance changes
        // either way, so it still agrees with the accounts below.
        const bool colunas = !sintetica || config_.ExibirValoresEliminacaoContaSintetica;
        for (const auto& [chave, e] : efeitos) {
            auto& linha = saldo.Linha(chave.conta, chave.slot);
            // The elimination goes before the adjustment because it depends on the sign it finds.
            // With an adjusted balance of -10, an elimination of 30 and an adjustment of 20, this
            // order gives 20 and then 40; the other way round would give 10 and then -20.
            if (e.TemEliminacao)
                AplicarEliminacao(linha, contas[static_cast<std::size_t>(chave.conta)], e, colunas);
            if (e.TemAjuste) {
                if (colunas) {
                    linha.ValorEliminacaoDebito += e.AjusteDebito;
                    linha.ValorEliminacaoCredito += e.AjusteCredito;
                }
                linha.SaldoAjustado += e.Ajuste;
            }
        }
    };
    aplicar(analiticas_, false);
    aplicar(sinteticas_, true);
}

// The side an elimination shows on follows the row's balance, the controlling company's account nature and,
// outside the balance sheet, the group nature of the row's classification.
void TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao::AplicarEliminacao(TLinhaSaldoPlano& linha,
                                                                             const TContaPlanoGrupo& conta,
                                                                             const Efeito& e,
                                                                             bool colunas) const {
    if (colunas) {
        // The side is judged on the current balance, which this class leaves alone, not on the
        // adjusted one. Zero counts as positive.
        const bool positivo = linha.SaldoAtual.Sign() >= 0;
        const bool balanco = !conta.Classif.empty() && (conta.Classif[0] == '1' || conta.Classif[0] == '2');
        bool credito = false;
        if (balanco) {
            // Credit when the balance is positive and the nature is 1, or when the balance is
            // negative and the nature is not 1; debit in the two mixed cases.
            credito = positivo == (e.NaturezaControladora == 1);
        } else {
            const bool grupoDevedor =
                fw::PlanoConsolidado().NaturezaClassificacao(config_.PlanoConsolidado, conta.Classif) == 1;
            // A positive balance goes to credit only if both natures are 1. For a negative balance
            // the group nature decides alone, and the controlling company's nature has no say.
            credito = positivo ? (e.NaturezaControladora == 1 && grupoDevedor) : !grupoDevedor;
        }
        (credito ? linha.ValorEliminacaoCredito : linha.ValorEliminacaoDebito) += e.Eliminacao;
    }
    linha.SaldoAjustado = ReduzirValorEliminacao(linha.SaldoAjustado, e.Eliminacao);
}

} // namespace vorn
