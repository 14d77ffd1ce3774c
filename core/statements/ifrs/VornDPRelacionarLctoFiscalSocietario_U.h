#pragma once
// "Relacionar lançamentos Fiscais/Societários": the company's fiscal entries that match the filter, each
// with the corporate entry it is related to, which the user types, changes or clears; a save writes the
// differences in one transaction. A failed save keeps the edits and the pending-changes flag.

#include "framework/dm/TnDMPowerParamTab.h"

#include <string>

namespace vorn {

class TVornDPRelacionarLctoFiscalSocietario : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPRelacionarLctoFiscalSocietario(fw::Sessao& s);

    std::string GetFormClass() const override;
    fw::TnClientDataSet& Dataset() const { return Resultado("nClientDataSet"); }
    void Gravar() { actGravarExecute(); }

protected:
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void Carregar();
    void MarcarAlterado(bool alterado);
    void MarcarOperacoes();

    bool FCarregando = false;
};

} // namespace vorn
