#pragma once
// Daily sales of the window, summed per day, acquirer, brand and product.

#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsBase_U.h"

namespace vorn {

class TVornIntegraDadosEqualsVenda : public TVornIntegraDadosEqualsBase {
public:
    using TVornIntegraDadosEqualsBase::TVornIntegraDadosEqualsBase;
    const char* NomeTipo() const override;

protected:
    std::string GetURL() const override;
    void DeletarRegistros() override;
    void InserirRegistros() override;
    bool ProcessarRetorno(const nlohmann::json& resposta) override;

private:
    void SomarVenda(const nlohmann::json& taxa, const nlohmann::json& produto,
                    const nlohmann::json& subcategoria);
};

} // namespace vorn
