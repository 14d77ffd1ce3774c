#pragma once
// The entry-screen strategy of the HTTP server: every request comes from a person at the web front end.

#include "entries/journal/VornLctoCtb_U.h"

namespace vorn {

class TnLctoCtbCloud : public TnLctoCtb {
public:
    // The web form's layout of the entry fields and the four detail pages (cost-centre and activity lines
    // of each side).
    void DataModuleCreate() override;
    // Accounts are typed as on the desktop: code, nickname or CNPJ.
    void DepoisConfigurar() override;
    // Besides the base's: a new entry starts in the selected establishment.
    void ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) override;
    // The selection's company and establishment.
    FiltroProdutor FiltroSQLEhProdutor() override;
    bool PodeConfigurarVisualOrEhHttpExe() override { return true; }
    bool EhClientDataSetInsert() override;
    void RefreshDifTransacao() override {}
    // The web screen reads the option on every request.
    bool VerificarChaveConfigIFRS(const std::string&) override { return true; }
    // The switches of the web screen, read afresh from the company's configuration.
    nlohmann::json PegarJsonConfigExtra() override;
    // {"grids": [...], "Name": "cxGrids", "twcxGrid": true}: the user's last entries and the differences
    // of the period and of the transactions, each grid with its "Caption", fields and rows.
    nlohmann::json PegarJsonConteudo() override;
};

} // namespace vorn
