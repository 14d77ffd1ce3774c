#pragma once
// The exploitation contracts of a rural property: which share of its area is worked under which type, over
// which dates. Their counterparties are the detail (TVornDMContratoExploracaoDet).

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMContratoExploracao : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    bool DMAutoIncrementarCheck(fw::TnField& campo) override;

private:
    void AjustarPercentualExploracao();
    void ValidarConfiguracaoAberta();
    void ValidarAreaExplorada();
    void ValidarCadastroImovel();
};

} // namespace vorn
