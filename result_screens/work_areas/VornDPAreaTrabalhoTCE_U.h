#pragma once
// The work area "Tribunal de Contas (TCE)": its own menu of the chart wizard and the tribunal-of-accounts
// files, most of them screens of the sibling module (left out where that module is not installed). No help
// link.

#include "result_screens/work_areas/VornDPAreaTrabalho_U.h"

namespace vorn {

class TVornDPAreaTrabalhoTCE : public TVornDPAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoTCE(fw::Sessao& s);
    void CreateMenuItems(fw::TnMenu& raiz) override;
    std::string GetUrlAjuda() const override;
};

} // namespace vorn
