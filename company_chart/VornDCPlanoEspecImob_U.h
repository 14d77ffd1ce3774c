#pragma once
// Lookup of the company chart's accounts under fixed-asset control (CONTAIMOB '1').

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlanoEspecImob : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    // "CodigoEmpresa", unless the installation runs the modules that pick accounts of every office company.
    std::string PegarVerificaSelecao() const override;
    // Shows the current account's complete description (PLANOESPECDESCR).
    void ListarDescricaoDetalhada();

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
