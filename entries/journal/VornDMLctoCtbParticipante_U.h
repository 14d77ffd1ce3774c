#pragma once
// The participants (counterparties) of one journal entry, debit and credit side (LCTOCTBPARTICIPANTE, one
// row per entry). The entry screen sets the entry's company, key and accounts, and whether each account was
// changed, then FiltrarChaveLctoCtb shows that entry's row for editing (a new one when there is none). An
// account with participants registered for it offers only those; any other account every participant of
// the company.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDMLctoCtbParticipante : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    int CodigoEmpresa = 0;
    std::int64_t ChaveLctoCtb = 0;
    std::int64_t ContaDebito = 0;
    std::int64_t ContaCredito = 0;
    bool AlterouContaDebito = false;
    bool AlterouContaCredito = false;

    void FiltrarChaveLctoCtb();
    // A participant chosen for an account that has since changed no longer belongs to the entry.
    void ExcluirParticipanteContasAlteradas();
    bool ExisteRegistroPlanoEspecParticipante(std::int64_t conta);
    // The participants the side's lookup offers: the account's own; none listed (every one of the
    // company) when the account has none registered.
    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;
};

} // namespace vorn
