#pragma once
// Picks the entry-screen strategy of the process: the web one only inside the HTTP server.

#include "entries/journal/VornLctoCtbInterface_U.h"

#include <memory>

namespace vorn {

class TnLctoCtbFactory : public ILctoCtbFactory {
public:
    std::unique_ptr<ILctoCtb> CriarControleEventosLctoCtb(bool desktop) override;
};

std::unique_ptr<ILctoCtbFactory> nLctoCtbFactory();

} // namespace vorn
