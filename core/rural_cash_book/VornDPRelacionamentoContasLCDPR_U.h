#pragma once
// Which resource origin each account of a company's chart stands for in the rural cash book (cash, a bank
// account, money in transit) and, for a bank origin, which bank account. The grid lists the chart's accounts
// ("Todas") or only the related ones; the user edits origins in place and saves, which writes the company's
// relations as one change (deleted, updated and added rows) in one transaction.

#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>

namespace vorn {

class TVornDPRelacionamentoContasLCDPR : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPRelacionamentoContasLCDPR(fw::Sessao& s);

    static constexpr const char* kResultado = "cdsRelacionamento";
    fw::TnClientDataSet& Grade() { return Resultado(kResultado); }

    std::string GetFormClass() const override { return "TVornFMRelacionamentoContasLCDPR"; }

    // Checks the grid's current row (refusals on the row's field).
    void ValidarRelacionamento();
    // Saves the grid; a refusal or a database failure writes nothing and goes to the message tree.
    void GravarRelacionamentos();
    // Deletes the current row's stored relation at once and clears its origin and bank account.
    void ExcluirRelacionamento();
    // Puts the grid back as the database holds it.
    void CancelarAlteracoes();
    // Whether the screen may close: with changes pending asks "Sim" (save and close), "Não" (close without
    // saving) or "Cancelar" (stay).
    bool PodeFechar();

protected:
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    std::int64_t Empresa();
    void CarregarRelacionamentos();
    void Recarregar();
    void GravarAlteracoes();

    bool carregando_ = false;
};

} // namespace vorn
