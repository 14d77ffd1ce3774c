#pragma once
// The company-chart accounts of an LCDPR operation: at least one of the debit and credit accounts, each
// analytic. The checks and field builders are shared with the standard-chart relation.

#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

// The operation field of a relation (a link to the operations) and one of its account fields (a link to
// `consulta` by `chave`, fed by `ligacao`).
fw::CampoTela CampoOperacaoRelacLCDPR(int digitos);
fw::CampoTela CampoContaRelacLCDPR(const char* nome, const char* hint, const char* consulta,
                                   const char* chave, const char* ligacao, const char* resultado);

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

} // namespace vorn
