/*
 * Keeps one entry's balances in a flat vector, account by account with the date slots of an
 * account side by side, and copies them into a dataset at the end. The totalling steps write
 * through Linha while the chart and the slots stay fixed, so the vector keeps its size from
 * construction on. CriarDataSet undoes the same position formula to find each row's account and
 * date.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoSaldoPlano_U.h"

#include "framework/data/TnClientDataSet.h"

#include <algorithm>

namespace vorn {

// The row count is read from the members, as the parameters have been moved from by then; this
// needs plano_ and periodos_ declared ahead of linhas_. Three accounts over 12 slots make 36 rows.
TSaldoPlano::TSaldoPlano(std::shared_ptr<const TPlanoGrupo> plano,
                         std::shared_ptr<const TPeriodosSaldo> periodos)
    : plano_(std::move(plano)), periodos_(std::move(periodos)),
      linhas_(plano_->Contas().size() * periodos_->Quantidade()) {}

void TSaldoPlano::IgualarSaldoAjustado() {
    for (auto& l : linhas_)
        if (l.RecebeuSaldo) l.SaldoAjustado = l.SaldoAtual;
}

// CriarDataSet fills these fields by position, 0 to 14: a field added or moved here has to be
// matched there.
void CriarCamposSaldoPlano(fw::TnClientDataSet& ds) {
    using fw::TipoCampo;
    ds.AddField("CodigoConta", TipoCampo::Largeint);
    ds.AddField("ClassifConta", TipoCampo::String, 30);
    ds.AddField("DataSaldo", TipoCampo::Date);
    ds.AddField("TipoConta", TipoCampo::Smallint);
    ds.AddField("DescrConta", TipoCampo::String, 100);
    ds.AddField("SemSaldo", TipoCampo::Smallint);
    for (const char* nome : {"SaldoAnterior", "Debito", "Credito", "Movimento", "SaldoAtual"})
        ds.AddField(nome, TipoCampo::BCD, 18, 2);
    ds.AddField("PercentParticipacao", TipoCampo::BCD, 18, 4);
    for (const char* nome : {"ValorEliminacaoDebito", "ValorEliminacaoCredito", "SaldoAjustado"})
        ds.AddField(nome, TipoCampo::BCD, 18, 2);
    ds.CreateDataSet();
}

std::unique_ptr<fw::TnClientDataSet> TSaldoPlano::CriarDataSet() const {
    auto ds = std::make_unique<fw::TnClientDataSet>("cdsSaldoPlano");
    CriarCamposSaldoPlano(*ds);
    const auto& contas = plano_->Contas();
    const auto& datas = periodos_->Datas();
    const auto slots = datas.size();
    // Inverse of Posicao: with 3 slots, row 7 is account 7 / 3 = 2 in slot 7 % 3 = 1, and 2 * 3 +
    // 1 gives 7 back.
    ds->AcrescentarLinhas(linhas_.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
        const auto& conta = contas[i / slots];
        const auto& l = linhas_[i];
        v[0] = fw::Variant(static_cast<long long>(conta.Codigo));
        v[1] = fw::Variant(conta.Classif);
        v[2] = fw::Variant(datas[i % slots]);
        v[3] = fw::Variant(conta.Tipo);
        v[4] = fw::Variant(conta.Descr);
        v[5] = fw::Variant(l.SemSaldo() ? 1 : 0);
        v[6] = fw::Variant(l.SaldoAnterior);
        v[7] = fw::Variant(l.Debito);
        v[8] = fw::Variant(l.Credito);
        v[9] = fw::Variant(l.Movimento);
        v[10] = fw::Variant(l.SaldoAtual);
        v[11] = fw::Variant(l.PercentParticipacao);
        v[12] = fw::Variant(l.ValorEliminacaoDebito);
        v[13] = fw::Variant(l.ValorEliminacaoCredito);
        v[14] = fw::Variant(l.SaldoAjustado);
    });
    // Rows were appended by account; the index presents them by date first.
    ds->SetIndexFieldNames("DataSaldo;ClassifConta;DescrConta");
    ds->First();
    return ds;
}

} // namespace vorn
