#pragma once
// Text made valid UTF-8 for writers whose output must stay readable whatever older data holds.

#include "framework/base/Texto.h"

#include <string>
#include <string_view>

namespace fw {

// The text with each byte that is not part of a valid UTF-8 character replaced by U+FFFD.
inline std::string TextoUTF8Valido(std::string_view s) {
    if (EhTextoValidoUTF8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    // The decoding gives U+FFFD for each invalid byte; the code points are written back as UTF-8.
    for (const char32_t cp : ParaCodepoints(s)) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace fw
