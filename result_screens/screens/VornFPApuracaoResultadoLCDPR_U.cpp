// The yearly result of the rural cash book: the form adds nothing to the process's month cards, monthly
// grid and result grid, which the browser draws as the process declared them.

#include "framework/dm/TelasResultado.h"

#include <memory>

namespace vorn {
namespace {

constexpr const char* kClasseFPApuracaoResultadoLCDPR = "TVornFPApuracaoResultadoLCDPR";

class TVornFPApuracaoResultadoLCDPR : public fw::TnTelaResultado {
public:
    using TnTelaResultado::TnTelaResultado;
    void Configurar() override {}
};

} // namespace

static const fw::RegistrarTelaResultado telaFPApuracaoResultadoLCDPR{
    kClasseFPApuracaoResultadoLCDPR,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPApuracaoResultadoLCDPR>(p); }};

} // namespace vorn
