#pragma once
// "Alterar Estrutura do Plano de Contas Padrão": new group masks for a standard chart. The companies that
// follow it take them with the next company update.

#include "core/standard_chart/VornDPAlterarClassifBase_U.h"

namespace vorn {

class TVornDPAlterarClassifPlanoPadrao : public TVornDPAlterarClassifBase {
public:
    explicit TVornDPAlterarClassifPlanoPadrao(fw::Sessao& s);

protected:
    int Dono() override;
};

} // namespace vorn
