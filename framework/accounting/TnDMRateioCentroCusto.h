#pragma once
// The screen side of a split of a company account's value over cost centres (the automatic distribution of
// an account, the split of a programmed-entry line): the checks of a row in order, the running total of the
// current account on the status bar, and the check of the saved totals inside the saving transaction, so
// two sessions saving at once cannot pass 100. What a split's rows are and how they add up is the screen's.

#include "framework/base/Decimal.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>

namespace fw {

class TnDMRateioCentroCusto : public TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The sum of the current row's account: its saved rows with the changes on screen, the row being
    // edited as it is now.
    virtual Decimal TotalConta() = 0;

protected:
    void DepoisConfigurar() override;
    void LimparChaveConfig() override;
    // Account, cost centre and percentage in that order, then the account's total.
    void ValidarDado() override;

    virtual const char* CampoPercentual() const = 0;
    // The current account's rows other than the current one.
    virtual Decimal TotalOutrasLinhas() = 0;
    // Once this save's rows are written: every account it touched must still add up to 100 at most.
    virtual void ChecarTotaisGravados(TnClientDataSet& ds) = 0;
    // A new row, before the status bar shows it.
    virtual void DepoisDeInserir() {}
    // What the status bar says before the total.
    virtual std::string RotuloTotalPainel() const { return {}; }

    void AtualizarPainel(bool mesmoSemMudarConta);

private:
    void LigarChecagemAoGravar();

    std::optional<std::string> contaPainel_;
};

} // namespace fw
