#pragma once
// "Cadastro Historico ERP" (RELACHISTORICOCTB): per establishment, the ERP's history code and the system's
// history it stands for, read by the Kaf data import. A new row takes the selected company and
// establishment; the grid's button "Alterar Histórico do ERP" changes the ERP code of the current row.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMRELACHISTORICOCTB : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
