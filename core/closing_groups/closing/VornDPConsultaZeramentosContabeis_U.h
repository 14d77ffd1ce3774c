#pragma once
// The closings posted for a company in a date range: one row per closing date, establishment, user and day
// of posting, read from the closing's journal entries.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPConsultaZeramentosContabeis : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaZeramentosContabeis(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    void Carregar();
};

} // namespace vorn
