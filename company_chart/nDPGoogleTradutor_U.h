#pragma once
// "Tradutor": translates one text between two languages through the configured translation service. Also
// the engine other screens create by class name (fw::kClasseTradutor): they set pIdiomaOrigem and
// pTermoOriginal, run it and read pTermoTraduzido (empty when no translation came).

#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TnDPGoogleTradutor : public fw::TnDMPowerParam {
public:
    explicit TnDPGoogleTradutor(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
