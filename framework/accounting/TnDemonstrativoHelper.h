#pragma once
// Statement kinds by name, for rules and screens that name a statement instead of numbering it.

#include <string_view>

namespace fw {

struct TnDemonstrativoHelper {
    // The kind (kDemonstDRE ...) named "DRE", "DOAR", "DVA", "DFCD", "DFCI", "DLPA" or "DRA", ignoring
    // ASCII case; 0 for any other text.
    static int getByName(std::string_view nome);
};

} // namespace fw
