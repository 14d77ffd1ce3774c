#pragma once
// Settings of the job executor.

#include <filesystem>

namespace fw {

class TnUtilConfiguracaoJobs {
public:
    // The folder of the jobs' files, from the current session's settings (section "Jobs", key
    // "Servidor"; relative to the data folder; default PegarPastaDados()/"jobs"), created when missing.
    // Raises ENError when it cannot be created.
    static std::filesystem::path GetServidor();
};

} // namespace fw
