#pragma once
// "Plano Contas ERP" (PLANOESPECPLANOERP): per establishment, an ERP account (its type, classification and
// description) and the analytic account of the company chart it is posted to, read by the Kaf data import.
// An ERP account is related once per company and establishment; while an import runs, a refusal names the
// failing ERP account after "|" so the import can report it.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPLANOESPECPLANOERP : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void ConferirContaAnalitica();
    void ConferirDuplicidade();
    std::string SufixoImportacaoKaf();
};

} // namespace vorn
