#pragma once
// The accounting's data export to the document-synchronisation service: the accounting data groups.

#include "framework/net/TnKafDPExportacaoBase.h"

namespace vorn {

class TVornDPExportacaoKaf : public fw::TnKafDPExportacaoBase {
public:
    explicit TVornDPExportacaoKaf(fw::Sessao& sessao);

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
