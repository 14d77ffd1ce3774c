#pragma once
// The file's chart (I050) and its aggregation codes (I052): each file account is related to a company
// account through the caller's relation dataset, which the balance and entry lines ask through the
// configuration's ProcessarI050 hook.

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDRegBase.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace vorn::ecd {

class TVornImpECDRegI052 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI052(fw::TImporterFile& importerFile, TnConfigImpECD& config, fw::TRecords& lista);

private:
    std::optional<TMapRegistroI052> FRegistro;
};

// The referential chart's accounts of each file account (I051): a relation for each referential account the
// company relates to none of its accounts yet.
class TVornImpECDRegI051 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI051(fw::TImporterFile& importerFile, TnConfigImpECD& config, fw::TRecords& lista);

    // The company account of the I050 line above; 0 when unrelated.
    std::int64_t FContaCTB = 0;

private:
    void ProcessarI051();

    std::optional<TMapRegistroI051> FRegistro;
    // Referential accounts the company relates to, when the run began.
    std::set<std::int64_t> curRelacPlano;
    // Classification -> code of the referential chart's accounts.
    std::map<std::string, std::int64_t> curPlanoRef;
    // (company account, referential account) pairs this run added.
    std::set<std::pair<std::int64_t, std::int64_t>> adicionadas_;
};

class TVornImpECDRegI050 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI050(fw::TImporterFile& importerFile, TnConfigImpECD& config);

    // The company account of a file account, with the file's own texts; ContaCtb 0 when unrelated.
    TRecDadosRelac DoProcessarI050(const std::string& contaArquivo) const;

private:
    void ProcessarI050();

    std::optional<TMapRegistroI050> FRegistro;
    std::unique_ptr<TVornImpECDRegI051> FImpECDRegI051;
    std::unique_ptr<TVornImpECDRegI052> FImpECDRegI052;
};

} // namespace vorn::ecd
