#pragma once
// The MANAD file (Portaria MPS/SRP 58/2005) of one company and period: identification (block 0), chart,
// balances, entries and result balances (block I) and the record counts (block 9), "|"-separated, in
// Windows-1252 with CR LF.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <filesystem>
#include <string>

namespace vorn {

class TVornDPGerarArqMagnetico : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarArqMagnetico(fw::Sessao& sessao);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    int empresa_ = 0;
    fw::Data inicio_, fim_;
    std::filesystem::path arquivo_;
};

} // namespace vorn
