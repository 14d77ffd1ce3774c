#pragma once
// The user a session works for.

#include <cstdint>
#include <string>

namespace fw {

struct Usuario {
    std::int64_t codigo = 0;
    std::string nome;
    bool administrador = false;
    bool isento = false; // exempt from rights control
};

} // namespace fw
