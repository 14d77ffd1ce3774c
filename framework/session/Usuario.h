#pragma once
// The user a session works for.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace fw {

struct Usuario {
    std::int64_t codigo = 0;
    std::string nome;
    bool administrador = false;
    bool isento = false; // exempt from rights control
    // The only companies the user may see; none for a user who sees every one (administrators, exempt
    // users) and for a session without a user (system and batch runs).
    std::optional<std::set<std::int64_t>> empresas;
};

} // namespace fw
