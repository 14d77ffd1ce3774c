#pragma once
// Copies general explanatory notes of the active company to other companies, numbered after each company's
// last note.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPTransportarNotaExplica : public fw::TnDMPowerParam {
public:
    explicit TVornDPTransportarNotaExplica(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
