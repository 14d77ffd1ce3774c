#pragma once
// The entry-screen strategy of the desktop program: what the base leaves open, answered for a window shown
// to a user.

#include "entries/journal/VornLctoCtb_U.h"

namespace vorn {

class TnLctoCtbDesktop : public TnLctoCtb {
public:
    void DataModuleCreate() override {}
    // Besides the base's: origin "CB" for a typed entry, and the selected establishment on a new one.
    void ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) override;
    // The row's company and establishment.
    FiltroProdutor FiltroSQLEhProdutor() override;
    bool PodeConfigurarVisualOrEhHttpExe() override;
    bool EhClientDataSetInsert() override;
    void RefreshDifTransacao() override {}
    bool VerificarChaveConfigIFRS(const std::string& chave) override;
};

} // namespace vorn
