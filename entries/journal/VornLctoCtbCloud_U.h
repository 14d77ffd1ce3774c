#pragma once
// The entry-screen strategy of the HTTP server: every request comes from a person at the web front end.

#include "entries/journal/VornLctoCtb_U.h"

namespace vorn {

class TnLctoCtbCloud : public TnLctoCtb {
public:
    void DataModuleCreate() override {}
    // The selection's company and establishment.
    FiltroProdutor FiltroSQLEhProdutor() override;
    bool PodeConfigurarVisualOrEhHttpExe() override { return true; }
    bool EhClientDataSetInsert() override;
    void RefreshDifTransacao() override {}
    // The web screen reads the option on every request.
    bool VerificarChaveConfigIFRS(const std::string&) override { return true; }
};

} // namespace vorn
