#pragma once
// The one-screen ECD import: reads the file's chart, relates each file account to the company account whose
// previous-chart row (PLANOESPECPLANOANTERIOR) names it, and imports the file in one transaction through
// TGravadorECD. A line reported by the reader fails the run and keeps nothing.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn::ecd {

class TVornDPImportarECD : public fw::TnDMPowerParam {
public:
    explicit TVornDPImportarECD(fw::Sessao& sessao);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn::ecd
