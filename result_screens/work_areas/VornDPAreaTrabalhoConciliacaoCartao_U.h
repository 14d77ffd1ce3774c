#pragma once
// The work area "Conciliação de Cartão": every menu action that names this class as its area.

#include "result_screens/work_areas/VornDPAreaTrabalho_U.h"

namespace vorn {

class TVornDPAreaTrabalhoConciliacaoCartao : public TVornDPAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoConciliacaoCartao(fw::Sessao& s);
};

} // namespace vorn
