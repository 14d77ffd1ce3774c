#pragma once
// Base of the processors of the ECD registers: each declares its register's layout in the engine, binds its
// read event and, where it has them, creates the processors of its child registers.

#include "core/sped_ecd/ImportarECDClasses_U.h"
#include "framework/dm/TImporterFile.h"

#include <exception>
#include <string>

namespace vorn::ecd {

class TVornImpECDRegBase {
public:
    TVornImpECDRegBase(fw::TImporterFile& importerFile, TnConfigImpECD& config)
        : ImporterFile(importerFile), FConfigImpECD(config) {}
    virtual ~TVornImpECDRegBase() = default;
    TVornImpECDRegBase(const TVornImpECDRegBase&) = delete;
    TVornImpECDRegBase& operator=(const TVornImpECDRegBase&) = delete;

protected:
    // "Erro ao processar I155, linha 12: ..." in the run's messages; the run goes on with the next line.
    void ErroNaLinha(const char* registro, const std::exception& erro) const;
    // Block I lines count only in a file whose owner block 0 has checked.
    void ExigirBlocoZero(const char* registro) const;

    // The refusal of a line whose file account has no company account.
    static std::string ContaSemRelacao(const std::string& contaArquivo);

    fw::TImporterFile& ImporterFile;
    TnConfigImpECD& FConfigImpECD;
};

} // namespace vorn::ecd
