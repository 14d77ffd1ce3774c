#pragma once
// The work area "Grupo de Empresas - Holding": gathers the group-chart registers, the chart relations, the
// statement configuration and the group's entries, i.e. every menu action that names this class as its area.

#include "framework/dm/TnDMPowerParamAreaTrabalho.h"

namespace vorn {

class TVornDPAreaTrabalhoMoedaFuncional : public fw::TnDMPowerParamAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoMoedaFuncional(fw::Sessao& s);
};

} // namespace vorn
