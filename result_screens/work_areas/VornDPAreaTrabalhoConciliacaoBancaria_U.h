#pragma once
// The work area "Conciliação Bancária e Financeira": its own menu of the bank and card reconciliation
// screens; the import settings entry opens the bank-file service's settings when that service is on.

#include "result_screens/work_areas/VornDPAreaTrabalho_U.h"

namespace vorn {

class TVornDPAreaTrabalhoConciliacaoBancaria : public TVornDPAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoConciliacaoBancaria(fw::Sessao& s);
    void CreateMenuItems(fw::TnMenu& raiz) override;
};

} // namespace vorn
