#pragma once
// The ledger of the entries' activity lines of one company in a date range, grouped by activity then account
// or by account then activity, with each group's previous balance, the running balance on every line and
// each group's closing balance. It honours the user's entry filter: entries the filter leaves out are missing
// from the lines and from the previous balances.

#include "framework/dm/TnDMPowerParamGrid.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class TVornDPConsultaRazaoAtiv : public fw::TnDMPowerParamGrid {
public:
    explicit TVornDPConsultaRazaoAtiv(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    // The entry of the current line on the journal-entry screen ("actAbrirLctoCtb", also a double click)
    // or a new entry based on it ("actAbrirNovoLctoCtb", "Novo Lancamento"); nothing on a group row.
    // Afterwards the user may run the ledger again for the new balances.
    void AbrirLctoCtbAtual();
    void NovoLctoCtbAtual();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    struct Execucao;
    // Replaces the account list by the analytic accounts it names or holds, in classification order; false
    // when none is left.
    bool ExpandirContas(Execucao& e);
    void MontarRazao(Execucao& e);
    // The current line's entry key; nullopt on a group row.
    std::optional<std::int64_t> ChaveLinhaAtual();
    // After the entry screen closed: asks whether to run the ledger again.
    void PerguntarExecutarDeNovo();
};

} // namespace vorn
