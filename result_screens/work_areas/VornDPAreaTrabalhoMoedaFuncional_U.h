#pragma once
// The work area "Grupo de Empresas - Holding": the group-chart registers, the chart relations, the
// statement configuration, the group's entries and consultations; the top of its menu is sorted by caption.

#include "result_screens/work_areas/VornDPAreaTrabalho_U.h"

namespace vorn {

class TVornDPAreaTrabalhoMoedaFuncional : public TVornDPAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoMoedaFuncional(fw::Sessao& s);
    void CreateMenuItems(fw::TnMenu& raiz) override;
};

} // namespace vorn
