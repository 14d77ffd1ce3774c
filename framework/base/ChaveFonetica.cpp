#include "framework/base/ChaveFonetica.h"

#include "framework/base/Texto.h"

#include <utf8proc.h>

#include <array>
#include <cstdint>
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

// The length of the connective (" DA", " DAS", " DE", " DI", " DO", " DOS", " E") that ends the first n
// characters of s, its blank before included; 0 when none does.
std::size_t ConectivoNoFimCF(const char* s, std::size_t n) {
    const auto vogal = [](char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O'; };
    if (n >= 2 && s[n - 1] == 'E' && s[n - 2] == ' ') return 2;
    if (n >= 3 && s[n - 3] == ' ' && s[n - 2] == 'D' && vogal(s[n - 1])) return 3;
    if (n >= 4 && s[n - 4] == ' ' && s[n - 3] == 'D' && (s[n - 2] == 'A' || s[n - 2] == 'O') &&
        s[n - 1] == 'S')
        return 4;
    return 0;
}

// Appends a folded character to the n already written. A connective word with a blank on each side goes
// with the blank before it: it is taken out when the blank after it comes (every connective ends in a
// letter, so only a blank looks back).
inline void EscreverCF(char* s, std::size_t& n, char c) {
    if (c == ' ') n -= ConectivoNoFimCF(s, n);
    s[n++] = c;
}

// The connectives taken out of text folded elsewhere, in place: what is kept never moves right.
std::size_t TirarConectivosCF(char* s, std::size_t n) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < n; ++i)
        EscreverCF(s, w, s[i]);
    return w;
}

// A folded ASCII character: upper case, Y as I.
constexpr std::array<char, 128> kDobrasAsciiCF = [] {
    std::array<char, 128> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
        t[i] = c == 'Y' ? 'I' : c;
    }
    return t;
}();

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

// The character of a multi-byte sequence at p (lead byte >= 0x80) folded; nothing when the bytes are not
// valid UTF-8 there.
std::optional<char> DobrarSequenciaCF(const unsigned char*& p, const unsigned char* fim) {
    char32_t c = *p;
    const std::size_t n = (c >= 0xF0 && c <= 0xF4)  ? 4
                          : (c >= 0xE0 && c < 0xF0) ? 3
                          : (c >= 0xC2 && c < 0xE0) ? 2
                                                    : 0;
    if (n == 0 || static_cast<std::size_t>(fim - p) < n) return std::nullopt;
    c &= 0xFF >> (n + 1);
    for (std::size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return std::nullopt;
    p += n;
    if (c < 0x100) return DobrasLatin1CF()[c - 0x80];
    const auto maiuscula = static_cast<char32_t>(utf8proc_toupper(static_cast<std::int32_t>(c)));
    return maiuscula == U'Y' ? 'I' : DobrarCaractereCF(maiuscula);
}

// The letters of a text folded to upper-case ASCII, one byte per character, the connectives taken out, into
// s (as long as the text: no character folds to more bytes than it has); the length written, nothing for
// text that is not valid UTF-8.
std::optional<std::size_t> DobrarTextoCF(std::string_view texto, char* s) {
    const auto* p = reinterpret_cast<const unsigned char*>(texto.data());
    const auto* fim = p + texto.size();
    const auto& latin1 = DobrasLatin1CF();
    std::size_t n = 0;
    while (p < fim) {
        const unsigned char b = *p;
        char c;
        if (b < 0x80) {
            c = kDobrasAsciiCF[b];
            ++p;
        } else if ((b == 0xC2 || b == 0xC3) && p + 1 < fim && (p[1] & 0xC0) == 0x80) {
            c = latin1[(((b & 0x1F) << 6) | (p[1] & 0x3F)) - 0x80];
            p += 2;
        } else if (const auto d = DobrarSequenciaCF(p, fim)) {
            c = *d;
        } else {
            return std::nullopt;
        }
        EscreverCF(s, n, c);
    }
    return n;
}

// The original path, for text with invalid bytes: each invalid byte becomes a blank as the general
// upper-casing leaves it.
std::string DobrarTextoInvalidoCF(std::string_view texto) {
    std::string s;
    for (char32_t c : ParaCodepoints(MaiusculaBR(texto)))
        s += c == U'Y' ? 'I' : DobrarCaractereCF(c);
    return s;
}

// The sound of each letter that is always itself, '\1' for the letters whose sound hangs on their
// neighbours, '\0' for the rest (vowels, H, blanks, digits...).
constexpr std::array<char, 256> kSonsCF = [] {
    std::array<char, 256> t{};
    for (char c : std::string_view("BDFJKLMNRTVX"))
        t[static_cast<unsigned char>(c)] = c;
    for (char c : std::string_view("CGPQSWZ"))
        t[static_cast<unsigned char>(c)] = '\1';
    return t;
}();

char SomVizinhosCF(char c, char anterior, char proxima) {
    switch (c) {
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
    default: // 'Z'
        return proxima == '\0' || proxima == ' ' ? 'S' : 'Z';
    }
}

// The sounds of the text with its doubled characters collapsed (of a pair of equal characters the first goes
// and the comparison goes on after the second, so "AAA" keeps two), in one pass and in place: a letter gives
// at most one sound, written over characters already read.
std::size_t EscreverSonsCF(char* s, std::size_t n) {
    if (n == 0) return 0;
    std::size_t w = 0;
    std::size_t i = n > 1 && s[0] == s[1] ? 1 : 0;
    char anterior = '\0';
    for (;;) {
        const char atual = s[i];
        std::size_t j = i + 1;
        char seguinte = '\0';
        if (j < n) {
            if (j + 1 < n && s[j] == s[j + 1]) ++j;
            seguinte = s[j];
        }
        char som = kSonsCF[static_cast<unsigned char>(atual)];
        if (som == '\1') som = SomVizinhosCF(atual, anterior, seguinte);
        if (som) s[w++] = som;
        if (j >= n) return w;
        anterior = atual;
        i = j;
    }
}

} // namespace

std::string ChaveFonetica(std::string_view texto) {
    try {
        // A name's key is short enough to be returned without an allocation: the work is done on the stack
        // when the text fits there.
        std::array<char, 256> curto;
        std::string longo;
        char* s = curto.data();
        if (texto.size() > curto.size()) {
            longo.resize(texto.size());
            s = longo.data();
        }
        std::size_t n = 0;
        if (const auto dobrado = DobrarTextoCF(texto, s)) {
            n = *dobrado;
        } else {
            longo = DobrarTextoInvalidoCF(texto);
            s = longo.data();
            n = TirarConectivosCF(s, longo.size());
        }
        return std::string(s, EscreverSonsCF(s, n));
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
