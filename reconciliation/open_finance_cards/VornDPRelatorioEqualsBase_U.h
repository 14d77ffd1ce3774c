#pragma once
// What the platform's sales and receipts reports share: one credentialed establishment, one acquirer and
// optionally one brand over at most 120 days, read live into the result and never stored.

#include "framework/dm/TnDMPowerParam.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosRelatorioEquals_U.h"

#include <memory>

namespace vorn {

class TVornRestRequestIntegracaoEqualsCredenciamento;

class TVornDPRelatorioEqualsBase : public fw::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static constexpr const char* kResultado = "nClientDataSet";
    static constexpr int kMaxDiasRelatorio = 120;
    static fw::DeclaracaoProcesso DeclaracaoRelatorio(std::string caption, int ordem,
                                                      std::vector<fw::CampoResultado> campos);
    // A text field of a report row.
    static fw::CampoResultado TextoRelatorio(std::string nome, int tamanho, std::string caption);
    // An amount or a rate of a report row.
    static fw::CampoResultado NumeroRelatorio(std::string nome, int escala, std::string caption);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    virtual std::unique_ptr<TVornIntegraDadosRelatorioEqualsBase>
    CriarEngine(TVornRestRequestIntegracaoEqualsCredenciamento& cliente) const = 0;
};

} // namespace vorn
