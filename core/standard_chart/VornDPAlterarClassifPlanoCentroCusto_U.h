#pragma once
// "Alterar Estrutura do Plano de Contas do Centro de Custo": new group masks for the active company's cost
// centres.

#include "core/standard_chart/VornDPAlterarClassifBase_U.h"

namespace vorn {

class TVornDPAlterarClassifPlanoCentroCusto : public TVornDPAlterarClassifBase {
public:
    explicit TVornDPAlterarClassifPlanoCentroCusto(fw::Sessao& s);

protected:
    int Dono() override;
};

} // namespace vorn
