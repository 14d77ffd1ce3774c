#pragma once
// The length rule of the K915/K935 justification texts, shared by their register and by the grid that
// writes many of them at once.

#include <string_view>

namespace fw {

// The least characters other than blanks a justification holds.
inline constexpr int kMinimoCaracteresJustificativa = 20;

// The characters of a UTF-8 text other than blanks (spaces, tabs, line breaks).
inline int CaracteresPreenchidosJustificativa(std::string_view texto) {
    int n = 0;
    for (const char c : texto) {
        const auto b = static_cast<unsigned char>(c);
        // A continuation byte is part of the character its lead byte counted.
        if ((b & 0xC0) == 0x80 || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        ++n;
    }
    return n;
}

} // namespace fw
