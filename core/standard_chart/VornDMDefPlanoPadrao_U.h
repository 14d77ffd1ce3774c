#pragma once
// Account definitions of the standard charts, copied to the companies by the update from the standard chart.

#include "core/standard_chart/VornDMDefPlano_U.h"

namespace vorn {

class TVornDMDefPlanoPadrao : public TVornDMDefPlano {
public:
    TVornDMDefPlanoPadrao(fw::Sessao& s, const fw::DeclaracaoTela& d);
};

} // namespace vorn
