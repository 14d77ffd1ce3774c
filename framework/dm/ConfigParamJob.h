#pragma once
// Job settings of a process's parameters: what the unattended job executor asks of each item when a job is
// configured on the process. The panel gives one entry per item (TnpqPowerParam::ConfigsJob); a process that
// runs as a job adjusts them by implementing IConfigBrevoProcedimento.

#include <string>
#include <vector>

namespace fw {

struct ConfigParamJob {
    std::string alias;
    // The job must give the item a value.
    bool requerido = false;
    // The job configuration shows the item.
    bool exibido = true;
    // A further switch of the job configuration, on unless a process turns it off.
    bool opcao = true;
    // The text the job starts with.
    std::string padrao;
};

class IConfigBrevoProcedimento {
public:
    virtual ~IConfigBrevoProcedimento() = default;
    // Adjusts the settings the panel gave, in place (entries are in panel order).
    virtual void ConfigurarParamsBrevo(std::vector<ConfigParamJob>& configuracoes) = 0;
};

} // namespace fw
