#pragma once
// Account definitions of the standard charts, copied to the companies by the update from the standard chart.

#include "core/standard_chart/VornDMDefPlano_U.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoDefPlanoPadrao();

class TVornDMDefPlanoPadrao : public TVornDMDefPlano {
public:
    explicit TVornDMDefPlanoPadrao(fw::Sessao& s);
};

} // namespace vorn
