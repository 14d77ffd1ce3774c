#pragma once
// Advances of the window, summed per day and acquirer.

#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsBase_U.h"

namespace vorn {

class TVornIntegraDadosEqualsAntecipacao : public TVornIntegraDadosEqualsBase {
public:
    using TVornIntegraDadosEqualsBase::TVornIntegraDadosEqualsBase;
    const char* NomeTipo() const override;

protected:
    std::string GetURL() const override;
    void DeletarRegistros() override;
    void InserirRegistros() override;
    bool ProcessarRetorno(const nlohmann::json& resposta) override;

private:
    std::map<std::pair<fw::Data, int>, TnRecordDadosAntecipacao> FDicAntecipacao;
};

} // namespace vorn
