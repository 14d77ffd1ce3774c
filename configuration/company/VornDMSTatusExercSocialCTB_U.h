#pragma once
// The fiscal-year periods of the company (STATUSEXERCSOCIALCTB) and their situations, reviewed in a grid.
// Periods are created by the fiscal-year controller, never here; by hand only a period in zeroing or closed
// changes situation: zeroing to open, closed or reworked, closed to open or reworked (open only while no
// other period is open). Closing a period offers to define the users' posting limits for it.

#include "framework/dm/TnDMClientDataSet.h"

#include <set>
#include <string>

namespace vorn {

class TVornDMSTatusExercSocialCTB : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    void Refresh() override;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void ValidarMudancaSituacao();
    void OferecerLimitesUsuarios();
    void GuardarEmpresa(const fw::Alteracao& alteracao, bool antigo);

    int situacaoAnterior_ = 0;
    // Companies whose periods the save in progress changed, told to the controllers once it commits.
    std::set<int> alteradas_;
};

} // namespace vorn
