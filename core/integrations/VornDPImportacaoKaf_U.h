#pragma once
// The accounting's data import from the document-synchronisation service: the accounting data groups, and
// on the tool bar the ERP account and ERP history relation registers; once either was opened the import runs
// again with the relations as they now stand.

#include "framework/net/TnKafDPImportacaoBase.h"

namespace vorn {

class TVornDPImportacaoKaf : public fw::TnKafDPImportacaoBase {
public:
    explicit TVornDPImportacaoKaf(fw::Sessao& sessao);

    void ExecutarReImportar();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void AbrirRelacionamento(const char* classe, const char* caption);
};

} // namespace vorn
