#pragma once
// The platform's detailed sales and receipts of a window, read page by page into a result dataset for the
// reports; nothing is stored.

#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsBase_U.h"

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class TVornIntegraDadosRelatorioEqualsBase : public TVornIntegraDadosEqualsBase {
public:
    using TVornIntegraDadosEqualsBase::TVornIntegraDadosEqualsBase;
    TVornIntegraDadosRelatorioEqualsBase& DataSet(fw::TnClientDataSet& ds);

protected:
    void DeletarRegistros() override {}
    void InserirRegistros() override {}
    bool ProcessarRetorno(const nlohmann::json& resposta) override;
    // One row of the dataset from one element of the answer's list.
    virtual void PreencherLinha(const nlohmann::json& item) = 0;
    // "&idsAdquirentes=...&PaginaInicio=...&tamanhoPagina=50", and the brand when one is asked for.
    std::string FiltroPaginado() const;
    std::string FiltroBandeira() const;
    void Texto(const char* campo, const nlohmann::json& item, const char* membro);

    fw::TnClientDataSet* FCdsDados = nullptr;
};

class TVornIntegraDadosRelatorioVendas : public TVornIntegraDadosRelatorioEqualsBase {
public:
    using TVornIntegraDadosRelatorioEqualsBase::TVornIntegraDadosRelatorioEqualsBase;
    const char* NomeTipo() const override { return "Vendas"; }

protected:
    std::string GetURL() const override;
    void PreencherLinha(const nlohmann::json& item) override;
};

class TVornIntegraDadosRelatorioRecebimento : public TVornIntegraDadosRelatorioEqualsBase {
public:
    using TVornIntegraDadosRelatorioEqualsBase::TVornIntegraDadosRelatorioEqualsBase;
    const char* NomeTipo() const override { return "Recebimentos"; }

protected:
    std::string GetURL() const override;
    void PreencherLinha(const nlohmann::json& item) override;
};

} // namespace vorn
