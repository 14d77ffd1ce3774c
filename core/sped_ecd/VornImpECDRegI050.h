#pragma once
// The file's chart (I050) and its aggregation codes (I052): each file account is related to a company
// account through the caller's relation dataset, which the balance and entry lines ask through the
// configuration's ProcessarI050 hook.

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDRegBase.h"

#include <memory>
#include <optional>

namespace vorn::ecd {

class TVornImpECDRegI052 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI052(fw::TImporterFile& importerFile, TnConfigImpECD& config, fw::TRecords& lista);

private:
    std::optional<TMapRegistroI052> FRegistro;
};

class TVornImpECDRegI050 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI050(fw::TImporterFile& importerFile, TnConfigImpECD& config);

    // The company account of a file account, with the file's own texts; ContaCtb 0 when unrelated.
    TRecDadosRelac DoProcessarI050(const std::string& contaArquivo) const;

private:
    void ProcessarI050();

    std::optional<TMapRegistroI050> FRegistro;
    std::unique_ptr<TVornImpECDRegI052> FImpECDRegI052;
};

} // namespace vorn::ecd
