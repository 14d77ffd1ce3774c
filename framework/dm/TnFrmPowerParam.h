#pragma once
// The standard form of a process: one editor per parameter item (grouped by the items' GrupoNome), the
// run and cancel buttons bound to the process's actions, a tab with a grid for each result dataset, and
// the run's message tree. Values typed on the form go to the items, whose rules then set the editors'
// state again.

#include "framework/dm/TnFrmVisual.h"

#include <string>
#include <string_view>

namespace fw {

class TnDMPowerParam;
class TnGerentecxGrid;
class TnpqParamItem;

class TnFrmPowerParam : public TnFrmVisual {
public:
    explicit TnFrmPowerParam(TnDMPowerParam& processo);

    TnDMPowerParam& Processo() const { return processo_; }
    // The editor of an item ("edt" + alias), nullptr when there is none.
    TnControle* Editor(std::string_view alias);
    // The grid of a result dataset, nullptr when there is none.
    TnGerentecxGrid* GridResultado(std::string_view nome);

    // What a user types in an item's editor; EnParam names the item when the value is refused.
    void SetValorItem(std::string_view alias, const std::string& texto);
    // Runs the process as the run button does and shows the outcome.
    void Executar();
    // Editors from the items (values, visible, enabled, required) and the result grids from their data.
    void AtualizarTela();

protected:
    void FormCreate() override;
    void FormShow() override;
    void CompletarJson(nlohmann::json& json) const override;

private:
    void MontarParametros();
    void MontarResultados();
    void CriarBotoes();
    TnControle& CriarEditor(TnControle& container, const TnpqParamItem& item, int linha);

    TnDMPowerParam& processo_;
};

} // namespace fw
