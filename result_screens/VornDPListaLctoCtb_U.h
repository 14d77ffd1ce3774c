#pragma once
// "Lista de Lançamentos Contábeis": the journal entries of one company on one day, narrowed by
// establishment, lot, user or transaction when the caller says so, ordered by key, with their count and the
// sums of their debit and credit sides (panel "npqPowerParamTotal"). An engine: the difference lists create
// it by name under their tag ("DifeCtb", "DifeLote", "DifeTransacao", "DifeUsu"), set its parameters as
// text, run it and show it. By default only one-sided entries are shown ("Filtrar Lcto", Ctrl+L): the rows
// that make a day's debits and credits differ; the totals always count every row loaded.

#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnpqPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPListaLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPListaLctoCtb(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    // The totals of the last run.
    std::int64_t Quantidade() const { return quantidade_; }
    const fw::Decimal& TotalDebito() const { return debito_; }
    const fw::Decimal& TotalCredito() const { return credito_; }
    fw::TnpqPowerParam& PainelTotal() { return total_; }

    // Whether only one-sided rows are shown (the tool button's state).
    bool FiltroUmLado() const { return filtroUmLado_; }
    void SetFiltroUmLado(bool ligado);

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    std::string CondicaoUsuario(std::int64_t& usuario);
    void AtualizarTotais();
    void AbrirLancamento();

    std::int64_t quantidade_ = 0;
    fw::Decimal debito_;
    fw::Decimal credito_;
    bool filtroUmLado_ = true;
    fw::TnpqPowerParam total_;
};

} // namespace vorn
