#pragma once
// Makes the entry reconciliation screen's behaviour for the run mode.

#include "core/bank_reconciliation/VornConciliarLctoCtbInterface_U.h"

#include <memory>

namespace vorn {

class TnConciliarLctoCtbFactory : public IConciliarLctoCtbFactory {
public:
    static std::shared_ptr<IConciliarLctoCtbFactory> New();
    std::shared_ptr<IConciliarLctoCtb> CriarControleConciliarLctoCtb(bool desktop) override;
};

std::shared_ptr<IConciliarLctoCtbFactory> ConciliarLctoCtbFactory();

} // namespace vorn
