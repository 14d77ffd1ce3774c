#include "framework/base/ChaveFonetica.h"

#include "framework/base/Texto.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

namespace fw {
namespace {

char DobrarCaractereCF(char32_t c) {
    if (c <= 127) return static_cast<char>(c);
    if (c == U'\u00DD' || c == U'\u0178') return 'I';
    if (c >= U'\u00C0' && c <= U'\u00C5') return 'A';
    if (c == U'\u00C7') return 'C';
    if (c >= U'\u00C8' && c <= U'\u00CB') return 'E';
    if (c >= U'\u00CC' && c <= U'\u00CF') return 'I';
    if (c == U'\u00D1') return 'N';
    if (c >= U'\u00D2' && c <= U'\u00D6') return 'O';
    if (c >= U'\u00D9' && c <= U'\u00DC') return 'U';
    return ' ';
}

bool EhVogalCF(char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// A connective word with a blank on each side goes with the blank before it. In place: what is kept never
// moves right.
void TirarConectivosCF(std::string& s) {
    static constexpr std::string_view kConectivos[] = {"DA", "DAS", "DE", "DI", "DO", "DOS", "E"};
    std::size_t w = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            const auto fim = s.find(' ', i + 1);
            if (fim != std::string::npos &&
                std::find(std::begin(kConectivos), std::end(kConectivos),
                          std::string_view(s.data() + i + 1, fim - i - 1)) != std::end(kConectivos)) {
                i = fim;
                continue;
            }
        }
        s[w++] = s[i++];
    }
    s.resize(w);
}

// Of a pair of equal characters the first goes and the comparison goes on after the second, so "AAA" keeps
// two. In place.
void JuntarDobradosCF(std::string& s) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i + 1 < s.size() && s[i] == s[i + 1]) ++i;
        s[w++] = s[i];
    }
    s.resize(w);
}

// The fold of U+0080..U+00FF, the range of Portuguese letters, worked out once.
const std::array<char, 128>& DobrasLatin1CF() {
    static const std::array<char, 128> tabela = [] {
        std::array<char, 128> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const auto maiuscula =
                static_cast<char32_t>(utf8proc_toupper(static_cast<std::int32_t>(0x80 + i)));
            t[i] = maiuscula == U'Y' ? 'I' : DobrarCaractereCF(maiuscula);
        }
        return t;
    }();
    return tabela;
}

// The letters of a text folded to upper-case ASCII, one byte per character; nothing for text that is not
// valid UTF-8.
std::optional<std::string> DobrarTextoCF(std::string_view texto) {
    std::string s;
    s.reserve(texto.size());
    const auto* p = reinterpret_cast<const unsigned char*>(texto.data());
    const auto* fim = p + texto.size();
    while (p < fim) {
        char32_t c = *p;
        std::size_t n = 1;
        if (c >= 0x80) {
            n = (c >= 0xF0 && c <= 0xF4) ? 4 : (c >= 0xE0 && c < 0xF0) ? 3 : (c >= 0xC2 && c < 0xE0) ? 2 : 0;
            if (n == 0 || static_cast<std::size_t>(fim - p) < n) return std::nullopt;
            c &= 0xFF >> (n + 1);
            for (std::size_t k = 1; k < n; ++k) {
                if ((p[k] & 0xC0) != 0x80) return std::nullopt;
                c = (c << 6) | (p[k] & 0x3F);
            }
            // Overlong forms, surrogates and code points past U+10FFFF.
            if ((n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
                (n == 4 && (c < 0x10000 || c > 0x10FFFF)))
                return std::nullopt;
        }
        if (c < 0x80) {
            const auto maiuscula = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            s += maiuscula == 'Y' ? 'I' : maiuscula;
        } else if (c < 0x100) {
            s += DobrasLatin1CF()[c - 0x80];
        } else {
            const auto maiuscula = static_cast<char32_t>(utf8proc_toupper(static_cast<std::int32_t>(c)));
            s += maiuscula == U'Y' ? 'I' : DobrarCaractereCF(maiuscula);
        }
        p += n;
    }
    return s;
}

// The original path, for text with invalid bytes: each invalid byte becomes a blank as the general
// upper-casing leaves it.
std::string DobrarTextoInvalidoCF(std::string_view texto) {
    std::string s;
    for (char32_t c : ParaCodepoints(MaiusculaBR(texto)))
        s += c == U'Y' ? 'I' : DobrarCaractereCF(c);
    return s;
}

char SomCF(char c, char anterior, char proxima) {
    switch (c) {
    case 'B':
    case 'D':
    case 'F':
    case 'J':
    case 'K':
    case 'L':
    case 'M':
    case 'N':
    case 'R':
    case 'T':
    case 'V':
    case 'X':
        return c;
    case 'C':
        if (proxima == 'H') return 'X';
        if (proxima == 'A' || proxima == 'O' || proxima == 'U') return 'K';
        if (proxima == 'E' || proxima == 'I') return 'S';
        return '\0';
    case 'G':
        return proxima == 'E' ? 'J' : 'G';
    case 'P':
        return proxima == 'H' ? 'F' : 'P';
    case 'Q':
        return proxima == 'U' ? 'K' : 'Q';
    case 'S':
        if (EhVogalCF(proxima)) return EhVogalCF(anterior) ? 'Z' : 'S';
        return proxima == 'H' ? 'X' : '\0';
    case 'W':
        return 'V';
    case 'Z':
        return proxima == '\0' || proxima == ' ' ? 'S' : 'Z';
    default:
        return '\0';
    }
}

} // namespace

std::string ChaveFonetica(std::string_view texto) {
    try {
        auto dobrado = DobrarTextoCF(texto);
        std::string s = dobrado ? std::move(*dobrado) : DobrarTextoInvalidoCF(texto);
        TirarConectivosCF(s);
        JuntarDobradosCF(s);
        // The key in place: a letter gives at most one sound, and its neighbours are read before they are
        // written over.
        std::size_t w = 0;
        char anterior = '\0';
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char atual = s[i];
            const char som = SomCF(atual, anterior, i + 1 < s.size() ? s[i + 1] : '\0');
            anterior = atual;
            if (som) s[w++] = som;
        }
        s.resize(w);
        return s;
    } catch (...) {
        return {};
    }
}

std::string ChaveNome(std::string_view nome) {
    std::string r;
    for (const auto& palavra : StrToStrArray(nome, " ")) {
        if (MesmoTexto(palavra, "Ltda")) continue;
        const auto chave = ChaveFonetica(palavra);
        if (!chave.empty()) r += "." + chave;
    }
    return r;
}

} // namespace fw
