#pragma once
// Receipts on bank accounts of the window, fifty a page, summed per day, acquirer, brand, modality and
// account.

#include "reconciliation/open_finance_cards/LeitorPaginaRecebimentosEquals.h"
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
    // Read as the parser walks the page, without its tree: the same receipts, checks and messages.
    bool ProcessarCorpo(const std::string& corpo) override;

private:
    using Campo = LeitorPaginaRecebimentosEquals::Membro;
    // A receipt's members by Campo; nullptr for a missing one.
    using MembrosRecebimento = std::array<const nlohmann::json*, LeitorPaginaRecebimentosEquals::kMembros>;

    int PaginasAnunciadas(const nlohmann::json* paginas) const;
    void SomarRecebimento(const MembrosRecebimento& item);

    LeitorPaginaRecebimentosEquals leitor_;
};

} // namespace vorn
