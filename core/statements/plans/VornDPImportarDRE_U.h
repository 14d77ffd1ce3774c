#pragma once
// Process "Importar DRE": lists the statement structures the maker's data service publishes and imports
// the ones the user ticks as new statement plans, all of them in one transaction.

#include "framework/dm/TnDMPowerParamcxGrid.h"

#include <string>

namespace vorn {

class TVornDPImportarDRE : public fw::TnDMPowerParamcxGrid {
public:
    explicit TVornDPImportarDRE(fw::Sessao& s);

    std::string GetFormClass() const override;

    // The ticked structures as plans numbered from the next free code, in the order of the grid; an
    // earlier import is repeated only when the user says so. Answers how many plans were written and
    // lists the structures again.
    int ImportarSelecionadas();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void CarregarLista();
};

} // namespace vorn
