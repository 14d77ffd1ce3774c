#pragma once
// Copies the explanatory notes of one period of the active company to another period, numbered after the
// target period's last note.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPTransportarNotaExplicaPeriodo : public fw::TnDMPowerParam {
public:
    explicit TVornDPTransportarNotaExplicaPeriodo(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
