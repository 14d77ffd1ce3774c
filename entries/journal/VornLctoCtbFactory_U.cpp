/*
 * Maps the desktop flag to one of two strategy classes, each created anew and owned by the caller
 * through the returned unique_ptr.
 */
#include "entries/journal/VornLctoCtbFactory_U.h"

#include "entries/journal/VornLctoCtbCloud_U.h"
#include "entries/journal/VornLctoCtbDesktop_U.h"

namespace vorn {

std::unique_ptr<ILctoCtb> TnLctoCtbFactory::CriarControleEventosLctoCtb(bool desktop) {
    if (desktop) return std::make_unique<TnLctoCtbDesktop>();
    return std::make_unique<TnLctoCtbCloud>();
}

std::unique_ptr<ILctoCtbFactory> nLctoCtbFactory() {
    return std::make_unique<TnLctoCtbFactory>();
}

} // namespace vorn
