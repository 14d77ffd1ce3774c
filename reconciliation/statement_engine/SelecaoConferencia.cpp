#include "reconciliation/statement_engine/SelecaoConferencia.h"

#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"

namespace vorn {

std::optional<std::string> SelecaoConferencia::SelecionarLinha(std::size_t linha, bool selecionar) {
    const auto& l = linhas_.at(linha);
    // A reconciled line is not selected beside open entries being matched.
    if (selecionar && l.conciliado == 1 && marcacao_.ExisteLctoAbertoMarcado())
        return std::string(msg_conferencia::kItemConciliadoNaSelecao);
    marcacao_.MarcarLinha(linha, selecionar);
    if (selecionar) {
        // A reconciled line stands alone; an open line drops the reconciled ones.
        const std::set<std::size_t> marcadas = marcacao_.LinhasMarcadas();
        for (const auto i : marcadas) {
            if (i == linha || linhas_[i].id == l.id) continue;
            if (l.conciliado == 1 || linhas_[i].conciliado == 1) {
                marcacao_.MarcarLinha(i, false);
                marcacao_.ProcessarLinha(i);
            }
        }
    }
    marcacao_.ProcessarLinha(linha);
    return std::nullopt;
}

void SelecaoConferencia::SelecionarLcto(std::size_t lcto, bool selecionar) {
    marcacao_.MarcarLcto(lcto, selecionar);
    marcacao_.ProcessarLcto(lcto);
}

std::set<fw::Data> SelecaoConferencia::DatasSelecionadas() const {
    std::set<fw::Data> datas;
    for (const auto i : marcacao_.LinhasMarcadas())
        datas.insert(linhas_[i].data);
    return datas;
}

TotaisSelecaoConferencia SelecaoConferencia::Totais() const {
    TotaisSelecaoConferencia t;
    for (const auto i : marcacao_.LinhasMarcadas())
        t.extrato += linhas_[i].valor;
    for (const auto i : marcacao_.LctosMarcados())
        t.contabil += lctos_[i].valor;
    t.diferenca = t.extrato - t.contabil;
    return t;
}

} // namespace vorn
