#pragma once
// The counterparties that share a rural property by contract (condominium, lease, partnership, loan for
// use), shown for the selected period.

#include "framework/base/Data.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The period of the entry selection (F7); a missing or wrong date counts as 31/12/1899.
std::pair<fw::Data, fw::Data> PeriodoSelecaoProdutorRural(fw::Sessao& sessao);

class TVornDMExploracaoMedianteContrato : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // Only the counterparties whose contract touches the selected period.
    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;

protected:
    void DepoisConfigurar() override;
    bool DMAutoIncrementarCheck(fw::TnField& campo) override;
    void ValidarDado() override;

private:
    void AjustarPercentualRequerido();
    void ValidarSomaPercentual();
};

class TVornDCExploracaoMedianteContrato : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
};

} // namespace vorn
