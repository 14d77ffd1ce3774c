#pragma once
// The integration file import for the unattended job executor: every file of a folder inside the jobs
// folder of the server, with the job settings preset.

#include "core/integrations/VornDPIntegracaoFPA_U.h"

namespace vorn {

class TVornDPIntegracaoFPABrevo : public TVornDPIntegracaoFPA {
public:
    explicit TVornDPIntegracaoFPABrevo(fw::Sessao& sessao);

    void ConfigurarParamsBrevo(std::vector<fw::ConfigParamJob>& configuracoes) override;

protected:
    bool ImportaPasta() override { return true; }
};

} // namespace vorn
