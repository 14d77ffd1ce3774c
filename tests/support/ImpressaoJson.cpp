#include "tests/support/ImpressaoJson.h"

#include <ostream>

namespace nlohmann {

void PrintTo(const json& valor, std::ostream* saida) {
    *saida << valor.dump();
}

} // namespace nlohmann
