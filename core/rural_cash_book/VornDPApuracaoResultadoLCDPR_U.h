#pragma once
// "Apuração do Resultado": the rural producer's result of one calendar year from the cash book's Q100
// records, a month-by-month movement grid (its twelve month cards pick the month shown) and the statement of
// the taxable result. Writes nothing.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPApuracaoResultadoLCDPR : public fw::TnDMPowerParam {
public:
    explicit TVornDPApuracaoResultadoLCDPR(fw::Sessao& s);

    static constexpr const char* kMensal = "nClientDataSet";
    static constexpr const char* kResultado = "cdsResultado";

    std::string GetFormClass() const override { return "TVornFPApuracaoResultadoLCDPR"; }
    std::string PegarVerificaSelecao() const override { return {}; }

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
