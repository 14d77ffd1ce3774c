#pragma once
// The small-business product's entry import offered to the unattended job executor, with the job settings
// of its parameters preset.

#include "core/integrations/VornDPLumoReceberLctoCtb_U.h"

namespace vorn {

class TVornDPLumoReceberLctoCtbBrevo : public TVornDPLumoReceberLctoCtb, public fw::IConfigBrevoProcedimento {
public:
    explicit TVornDPLumoReceberLctoCtbBrevo(fw::Sessao& sessao);

    void ConfigurarParamsBrevo(std::vector<fw::ConfigParamJob>& configuracoes) override;
};

} // namespace vorn
