#pragma once
// "Importação": imports bank statements from one file or from every file of a folder, shows the outcome in
// its message tree and, after a single-file import of the current company's account outside the job
// executor, opens the statement conference (in the browser, as an opening the client shows). A file that
// fails makes the run fail. The job variant ("Importação Manual") imports a folder. "Open Finance" imports
// the selected establishment's month of bank, card and investment transactions from the Open Finance service
// instead.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

struct TImportacaoBancariaParams;

class TVornDPConciliacaoBancariaManual : public fw::TnDMPowerParam {
public:
    explicit TVornDPConciliacaoBancariaManual(fw::Sessao& s);

protected:
    TVornDPConciliacaoBancariaManual(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);
    void ExecutarProcesso() override;

private:
    TImportacaoBancariaParams LerParametros();
    void ImportarOpenFinance(const TImportacaoBancariaParams& params);
};

class TVornDPConciliacaoBancariaManualBrevo : public TVornDPConciliacaoBancariaManual {
public:
    explicit TVornDPConciliacaoBancariaManualBrevo(fw::Sessao& s);
};

} // namespace vorn
