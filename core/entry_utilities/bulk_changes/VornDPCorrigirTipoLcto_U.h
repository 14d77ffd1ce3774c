#pragma once
// "Corrigir Tipo dos Lançamentos Contábeis": lists the entries of one company that the panel selects in an
// editable grid ("nClientDataSet") where only the type (LN, LS, LF) may change, row by row or for all rows
// at once ("Alterar Todos", which keeps the rows changed by hand), and saves the changed rows in one
// transaction, one change of the entry writer per type over a key set: the entries' rules (a closed period,
// the posting window, a closed batch) hold, and a refused entry cancels the save. It applies no other-module
// right.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParamTab.h"

namespace vorn {

class TVornDPCorrigirTipoLcto : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPCorrigirTipoLcto(fw::Sessao& s);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }
    // Asks for a type and gives it to every listed row not changed by hand; nothing when the user gives up.
    void AlterarTodos();
    // Save and Cancel, as the screen's commands run them.
    void Gravar() { actGravarExecute(); }
    void Cancelar() { actCancelarExecute(); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    int Empresa();
    void Carregar();

    // On while the process itself fills or changes the grid.
    bool manutencao_ = false;
};

} // namespace vorn
