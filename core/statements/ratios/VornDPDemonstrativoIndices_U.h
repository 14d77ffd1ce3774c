#pragma once
// "Demonstração dos Índices": the company's financial ratios by period (TVornDemonstrativoIndicesCalc),
// handed to the result form as "cdsIndices" and "LstPeriodos" (in cloud mode also as the grid
// "nClientDataSet" of the ratios and their results' texts) and as a statement document with one band of
// numerator, denominator and result per period.

#include "core/statements/ratios/VornDemonstrativoIndicesCalc_U.h"
#include "framework/dm/TnDMPowerParam.h"

#include <memory>
#include <string>

namespace vorn {

class TVornDPDemonstrativoIndices : public fw::TnDMPowerParam {
public:
    explicit TVornDPDemonstrativoIndices(fw::Sessao& s);

    std::string GetFormClass() const override;
    const TVornDemonstrativoIndicesCalc& Calculo() const { return *FDemonstrativoIndicesCalc; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void CopiarParaResultado();
    void MontarDocumento();

    std::unique_ptr<TVornDemonstrativoIndicesCalc> FDemonstrativoIndicesCalc;
    TIndiceParams FParams;
};

} // namespace vorn
