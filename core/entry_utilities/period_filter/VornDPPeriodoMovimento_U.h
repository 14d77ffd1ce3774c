#pragma once
// The working period (F8): checks the chosen dates against the active company's fiscal year and its SPED
// option date, then publishes them in the session's selection (entry and bank-statement dates) and in the
// period globals (ISO dates), reloads the open screens that read the period and closes its dialog. Nothing is
// published unless every check passed, so a refused period leaves the previous one in force.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPPeriodoMovimento : public fw::TnDMPowerParam {
public:
    explicit TVornDPPeriodoMovimento(fw::Sessao& s);

protected:
    // A screen opens on the period in force.
    void DepoisConfigurar() override;
    // Each refusal is an EnParam on its date item.
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    fw::Data inicio_;
    fw::Data fim_;
};

} // namespace vorn
