#pragma once
// The fill dialog of the budget month grid: a first and a last month of the grid's year and the value every
// month between them takes.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPOrcamentoCtbGerAbrirLancamento : public fw::TnDMPowerParam {
public:
    explicit TVornDPOrcamentoCtbGerAbrirLancamento(fw::Sessao& sessao);

    // A date inside the grid's year; both months must lie in it.
    void SetDataBase(fw::Data data) { dataBase_ = data; }

protected:
    void ValidarDado() override;
    // Closes the dialog with OK: the grid reads the panel.
    void ExecutarProcesso() override;

private:
    fw::Data dataBase_;
};

// The checks of the fill dialog, in its order: the first month, the last month, then their order.
void ValidarMesesPreenchimento(fw::Data dataBase, fw::Data inicio, fw::Data fim);

} // namespace vorn
