/*
 * Turns the members' own balances into group balances. Executar starts the engines and receives
 * their rows in ProcessarSaldo, which gathers them by member account and slot in saldosMembro_;
 * after a member's last period, Aplicar maps those accounts to group accounts and adds them to the
 * grids. CriarPlanoPorPeriodo must have run before, as its grid for entry 0 supplies the chart and
 * the slots. The pointers kept in empresas_ and modelo_ refer to the caller's list and serve only
 * during Executar.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalizarAnaliticas_U.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/PlanoConsolidado.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

namespace vorn {

void TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas::Executar(TListaEmpresas& empresas) {
    const auto consolidado = empresas.find(0);
    if (consolidado == empresas.end() || !consolidado->second.cdsSaldoPlano) return;
    empresas_ = &empresas;
    modelo_ = consolidado->second.cdsSaldoPlano.get();
    auto& natureza = fw::PlanoConsolidado();
    // Filled in the order of Contas(), so the account index that LerLigacoes yields also finds the
    // nature here.
    naturezaGrupo_.clear();
    for (const auto& c : modelo_->Plano().Contas())
        naturezaGrupo_.push_back(natureza.NaturezaClassificacao(config_.PlanoConsolidado, c.Classif));
    // Kept as one expression on purpose: ProcessarSaldo returns a reference to a service owned by
    // a temporary pointer, which lives until the whole statement ends.
    NovaFactorySaldoPlanoConsolidado()
        ->TotalizarPlanoEspec(config_)
        ->ProcessarSaldo([this](const TDadosEmpresa& e, const TPeriodoMembro& p, fw::TnClientDataSet& s) {
            ProcessarSaldo(e, p, s);
        })
        .Executar(empresas);
    // Done once all members are in, since each of them may still change a consolidated row.
    for (auto& [codigo, empresa] : empresas)
        if (empresa.cdsSaldoPlano) empresa.cdsSaldoPlano->IgualarSaldoAjustado();
}

// The member's rows of one period: summed per account and slot within the period; across periods the debits,
// credits and movement add up, the opening balance is the first period's and the closing one the last's.
void TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas::ProcessarSaldo(const TDadosEmpresa& empresa,
                                                                     const TPeriodoMembro& periodo,
                                                                     fw::TnClientDataSet& saldo) {
    if (config_.Progresso) config_.Progresso->Texto("Totalizando Contas Analíticas...");
    // First and last period are recognised by address, so the period must be the element of
    // Periodos itself. A copy would match neither: the previous member's balances would stay and
    // this one's would not be applied.
    if (&periodo == &empresa.Periodos.front()) saldosMembro_.clear();
    const auto cfg = fw::PegarDadosCfgPlanoEspec(fw::SessaoAtual().GetConexao(), empresa.CodigoEmpresa);
    auto& fConta = saldo.FieldByName("CONTACTB");
    auto& fClassif = saldo.FieldByName("CLASSIFCONTA");
    auto& fTipo = saldo.FieldByName("TIPOCONTA");
    auto& fData = saldo.FieldByName("DATASALDO");
    auto& fAnterior = saldo.FieldByName("SALDOANTERIOR");
    auto& fDebito = saldo.FieldByName("DEBITO");
    auto& fCredito = saldo.FieldByName("CREDITO");
    auto& fMovimento = saldo.FieldByName("MOVIMENTO");
    auto& fAtual = saldo.FieldByName("SALDOATUAL");
    const auto& periodos = modelo_->Periodos();
    SaldosMembro doPeriodo;
    for (saldo.First(); !saldo.Eof(); saldo.Next()) {
        // A null type counts as analytic, here and in LerLigacoes.
        if (!fTipo.IsNull() && fTipo.AsInteger() == 1) continue;
        auto& s = doPeriodo[Chave{fConta.Value().AsInt64(), periodos.SlotDaData(fData.AsData())}];
        s.SaldoAnterior += fAnterior.AsDecimal();
        s.Debito += fDebito.AsDecimal();
        s.Credito += fCredito.AsDecimal();
        s.Movimento += fMovimento.AsDecimal();
        s.SaldoAtual += fAtual.AsDecimal();
        s.Percentual = periodo.PercentualParticipacao;
        // A classification group with no configured nature counts as 1, as does any value other
        // than -1.
        s.Natureza = cfg.NaturezaGrupo(fw::NumeroGrupo(fClassif.AsString())).value_or(1) == -1 ? -1 : 1;
    }
    // With a first period of opening 100, movement 20, closing 120 and a second of 150, 10, 160,
    // the account ends with opening 100, movement 30, closing 160.
    for (auto& [chave, s] : doPeriodo) {
        auto [it, novo] = saldosMembro_.try_emplace(chave, s);
        if (novo) continue;
        auto& acumulado = it->second;
        acumulado.Debito += s.Debito;
        acumulado.Credito += s.Credito;
        acumulado.Movimento += s.Movimento;
        acumulado.SaldoAtual = s.SaldoAtual;
        acumulado.Percentual = s.Percentual;
    }
    if (&periodo == &empresa.Periodos.back()) Aplicar(empresa, saldosMembro_);
}

// Every account of the member's chart with the group account it feeds: its own link, or for an analytic
// account without one, the link of the last synthetic account above it in classification order.
TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas::LigacoesMembro
TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas::LerLigacoes(int empresa) const {
    const auto rs = fw::ExecutarSQLRO(
        fw::SessaoAtual().GetConexao(),
        "SELECT P.CONTACTB, P.TIPOCONTA, R.CODIGOCONTAGRUPOEMP FROM PLANOESPEC P LEFT JOIN "
        "PLANOGRUPOEMPRELACESPEC R "
        "ON R.CODIGOEMPRESA = P.CODIGOEMPRESA AND R.CONTACTB = P.CONTACTB AND R.CODIGOPLANOGRUPOEMP = "
        ":pCodigoPlano WHERE P.CODIGOEMPRESA = :pCodigoEmpresa ORDER BY P.CLASSIFCONTA",
        {fw::Variant(config_.PlanoConsolidado), fw::Variant(empresa)});
    LigacoesMembro ligacoes;
    std::int64_t herdada = 0;
    for (const auto& l : rs->Linhas()) {
        const auto propria = l[2].IsNull() ? 0 : l[2].AsInt64();
        // A synthetic account replaces the inherited link even when it has none itself: the 0 then
        // stops accounts below it from taking the link of an earlier one.
        if (!l[1].IsNull() && l[1].AsInt() == 1) {
            herdada = propria;
            continue;
        }
        const auto grupo = propria != 0 ? propria : herdada;
        // A link to an account outside the chart has no index and is dropped; emplace keeps the
        // first link read for an account.
        if (const int indice = modelo_->Plano().IndiceConta(grupo); grupo != 0 && indice >= 0)
            ligacoes.emplace(l[0].AsInt64(), indice);
    }
    return ligacoes;
}

void TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas::Aplicar(const TDadosEmpresa& empresa,
                                                              const SaldosMembro& saldos) {
    const auto ligacoes = LerLigacoes(empresa.CodigoEmpresa);
    // Entry 0 has a grid here, as Executar checked it before starting the engines; the member's
    // own is null without detail.
    TSaldoPlano& consolidado = *empresas_->at(0).cdsSaldoPlano;
    TSaldoPlano* proprio = empresa.cdsSaldoPlano.get();
    for (const auto& [chave, s] : saldos) {
        const auto ligacao = ligacoes.find(chave.conta);
        // Accounts that feed no group account stay out of both grids.
        if (ligacao == ligacoes.end()) continue;
        const int conta = ligacao->second;
        // A member balance of 100 with nature 1 enters a group account of nature -1 as -100;
        // debits and credits below keep their sign. Several member accounts may feed the same row,
        // hence the sums.
        const fw::Decimal sinal(naturezaGrupo_[static_cast<std::size_t>(conta)] == s.Natureza ? 1 : -1);
        const auto somar = [&, &s = s](TLinhaSaldoPlano& l, const fw::Decimal& percentual) {
            l.SaldoAnterior += s.SaldoAnterior * sinal;
            l.Movimento += s.Movimento * sinal;
            l.SaldoAtual += s.SaldoAtual * sinal;
            l.Debito += s.Debito;
            l.Credito += s.Credito;
            l.ValorEliminacaoDebito = fw::Decimal(0);
            l.ValorEliminacaoCredito = fw::Decimal(0);
            l.PercentParticipacao = percentual;
            l.RecebeuSaldo = true;
        };
        // The group row has no single percentage and shows 0; the member's shows its own. In both
        // cases the amounts go in whole, not scaled by it.
        somar(consolidado.Linha(conta, chave.slot), fw::Decimal(0));
        if (proprio) somar(proprio->Linha(conta, chave.slot), s.Percentual);
    }
}

} // namespace vorn
