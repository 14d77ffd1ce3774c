#pragma once
// A process whose screen is a set of tabs (usually one grid each) edited in place and saved with a Save
// command: the tabs, the Save and Cancel commands ("actGravar", "actCancelar", off until the unit switches
// them on) and the pending-changes flag (pTeveAlteracao / SetTemAlteracao of the base).

#include "framework/dm/TnDMPowerParam.h"

#include <deque>
#include <string>
#include <string_view>

namespace fw {

struct AbaProcesso {
    std::string nome;
    std::string caption;
};

class TnDMPowerParamTab : public TnDMPowerParam {
public:
    TnDMPowerParamTab(Sessao& sessao, const DeclaracaoProcesso& declaracao);

    // A new tab at the end; a name already there raises ENError naming it.
    AbaProcesso& CriarTab(std::string nome, std::string caption);
    // In creation order.
    const std::deque<AbaProcesso>& Abas() const { return abas_; }

    TnAction& ActGravar() const;
    TnAction& ActCancelar() const;
    // Switch the commands on or off (visible and enabled).
    void SetActionGravar(bool ligada);
    void SetActionCancelar(bool ligada);

protected:
    // What the commands run; both clear the pending-changes flag here. Overrides call the inherited one
    // once their own work succeeded.
    virtual void actGravarExecute();
    virtual void actCancelarExecute();

private:
    std::deque<AbaProcesso> abas_;
};

} // namespace fw
