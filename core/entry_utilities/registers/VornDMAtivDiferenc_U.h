#pragma once
// The company's business activities (ATIVDIFERENC), by which journal entries are detailed. An IFRS company
// that controls its statements by activity accepts no activity starting before that control starts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMAtivDiferenc : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
};

} // namespace vorn
