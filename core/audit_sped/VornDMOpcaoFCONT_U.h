#pragma once
// The company's FCONT options (OPCAOFCONT): at most one per calendar year, and only while the company has a
// SPED ECD option at the option date. A new option's date fills the year as its period, zero opening balances
// and the taxation defaults; the quarters 2 to 4 are open only for a quarterly FCONT. Every saved row clears
// the FCONT option caches of all sessions.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMOpcaoFCONT : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void PreencherPadroesData();
};

} // namespace vorn
