#include "core/bank_reconciliation/VornConciliarLctoCtbFactory_U.h"

#include "core/bank_reconciliation/VornConciliarLctoCtbCloud_U.h"
#include "core/bank_reconciliation/VornConciliarLctoCtbDesktop_U.h"

namespace vorn {

std::shared_ptr<IConciliarLctoCtbFactory> TnConciliarLctoCtbFactory::New() {
    return std::make_shared<TnConciliarLctoCtbFactory>();
}

std::shared_ptr<IConciliarLctoCtb> TnConciliarLctoCtbFactory::CriarControleConciliarLctoCtb(bool desktop) {
    return desktop ? TnConciliarLctoCtbDesktop::New() : TnConciliarLctoCtbCloud::New();
}

std::shared_ptr<IConciliarLctoCtbFactory> ConciliarLctoCtbFactory() {
    return TnConciliarLctoCtbFactory::New();
}

} // namespace vorn
