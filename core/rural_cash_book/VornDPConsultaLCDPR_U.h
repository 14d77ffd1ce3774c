#pragma once
// "Livro Caixa Rural": the Q100 records of a company's establishment over a period, with entries, exits
// and the running final balance per property (or of all properties together), counted from zero at the
// period's first date. Writes nothing.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPConsultaLCDPR : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaLCDPR(fw::Sessao& s);

    static constexpr const char* kResultado = "nClientDataSet";

    std::string GetFormClass() const override { return "TVornFMConsultaLCDPR"; }
    std::string PegarVerificaSelecao() const override { return {}; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
