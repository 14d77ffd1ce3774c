#pragma once
// "Configurador Regra Demonstrativo DFC" of one formula line: its formula text as a grid of rules, one per
// term, which the user adds, changes and marks for removal; saving checks the rules and writes the text.

#include "framework/dm/TnDMPowerParamcxGrid.h"

#include <string>

namespace vorn {

class TVornDPDemonstrativoContaDFCCfgFormula : public fw::TnDMPowerParamcxGrid {
public:
    explicit TVornDPDemonstrativoContaDFCCfgFormula(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    void NovaFuncao();
    void ExcluirFormula();
    // Checks the rules not marked for removal and writes their text; then drops the marked rows. Returns
    // false when the user keeps a stored text the rules cannot give back.
    bool SalvarFormulas();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void LerParametros();
    void SetarAlterado(bool alterado);

    int FCodigoDRE = 0;
    long long FContaDRE = 0;
    int FCodigoEmpresa = 0;
    std::string FDescriContaDRE;
    std::string FTipoSaldo = "0";
    // The stored text, when its rules do not give it back.
    std::string FFormulaInexata;
    bool FCarregando = false;
};

} // namespace vorn
