#pragma once
// Base of the processors of the ECD registers: each declares its register's layout in the engine, binds its
// read event and, where it has them, creates the processors of its child registers.

#include "core/sped_ecd/ImportarECDClasses_U.h"
#include "framework/dm/TImporterFile.h"

namespace vorn::ecd {

class TVornImpECDRegBase {
public:
    TVornImpECDRegBase(fw::TImporterFile& importerFile, TnConfigImpECD& config)
        : ImporterFile(importerFile), FConfigImpECD(config) {}
    virtual ~TVornImpECDRegBase() = default;
    TVornImpECDRegBase(const TVornImpECDRegBase&) = delete;
    TVornImpECDRegBase& operator=(const TVornImpECDRegBase&) = delete;

protected:
    fw::TImporterFile& ImporterFile;
    TnConfigImpECD& FConfigImpECD;
};

} // namespace vorn::ecd
