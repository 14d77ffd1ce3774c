#pragma once
// The accounts of an LCDPR operation, per company chart and per standard chart: at least one of the debit
// and credit accounts, each analytic.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

// Refuses a relation without accounts, or with a synthetic one (the debit first), reading the account's
// kind from `tabelaPlano` under `campoPlano` (the company or the standard chart of the row).
void ValidarContasRelacLCDPR(fw::TnDMClientDataSet& tela, const std::string& tabelaPlano,
                             const std::string& campoPlano, const std::string& campoDebito,
                             const std::string& campoCredito);

class TVornDMRelacContaOperacaoLCDPR : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

class TVornDMRelacContaPadraoOperLCDPR : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
