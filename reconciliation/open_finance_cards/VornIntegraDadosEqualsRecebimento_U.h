#pragma once
// Receipts on bank accounts of the window, fifty a page, summed per day, acquirer, brand, modality and
// account.

#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsBase_U.h"

namespace vorn {

class TVornIntegraDadosEqualsRecebimento : public TVornIntegraDadosEqualsBase {
public:
    using TVornIntegraDadosEqualsBase::TVornIntegraDadosEqualsBase;
    const char* NomeTipo() const override;

protected:
    std::string GetURL() const override;
    void DeletarRegistros() override;
    void InserirRegistros() override;
    bool ProcessarRetorno(const nlohmann::json& resposta) override;

private:
    void SomarRecebimento(const nlohmann::json& item);
};

} // namespace vorn
