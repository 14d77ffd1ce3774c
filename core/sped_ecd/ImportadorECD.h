#pragma once
// The ECD file reader: streams the file through the layout engine, hands each line of a register it knows
// to that register's processor and ends with the run's confirmation. The file must be the establishment's
// (block 0) before any line of block I is taken.

#include "core/sped_ecd/ImportarECDClasses_U.h"

#include <memory>

namespace fw {
class TImporterFile;
}

namespace vorn::ecd {

class TVornImpECDRegBase;
class TVornImpECDReg0000;

class TVornECDFactory {
public:
    static std::unique_ptr<TVornImpECDReg0000> CriarReg0000(fw::TImporterFile& importerFile,
                                                            TnConfigImpECD& config);
};

class TImportadorECD {
public:
    // The configuration outlives the reader and is not owned.
    explicit TImportadorECD(TnConfigImpECD& config);

    // Throws ENError on a fatal line (the error also goes to the message tree); a file of another
    // establishment outside the wizard ends silently (EAbort) after its two error lines.
    void Importar();

private:
    void TratarErro(fw::TImporterFile& motor);
    void LimparGanchos();

    TnConfigImpECD& FConfigImpECD;
};

} // namespace vorn::ecd
