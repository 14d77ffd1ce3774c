#pragma once
// What a statement import of one module library sets on and reads from the bank-reconciliation processes of
// another, which it creates by class name: the processes implement these, the import reaches them with
// dynamic_cast on the process the registry made.

#include "framework/base/Data.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace fw {

// A process run for an import rather than from its screen: it skips the screen's check of the active
// bank-line period.
class ProcessoImportExtrato {
public:
    virtual ~ProcessoImportExtrato();
    virtual void SetImportado(bool importado) = 0;
};

// The entry generation: which statement lines (date, sequence) its last save reconciled with a new entry.
class GeracaoLctoImportExtrato : public ProcessoImportExtrato {
public:
    ~GeracaoLctoImportExtrato() override;
    virtual const std::vector<std::pair<Data, std::int64_t>>& LinhasGeradas() const = 0;
};

} // namespace fw
