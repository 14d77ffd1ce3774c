#include "result_screens/screens/TelasLCDPR.h"

#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

void AcrescentarAcoesTelaLCDPR(fw::TnDMPowerParam& processo, std::initializer_list<const char*> acoes) {
    for (const char* acao : acoes)
        // Run by the process by name, never offered as a button.
        if (!processo.FindAction(acao))
            processo.AddAction(acao, acao, [](fw::TnAction&) {}).SetVisible(false);
}

} // namespace vorn
