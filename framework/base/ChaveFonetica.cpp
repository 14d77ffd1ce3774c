#include "framework/base/ChaveFonetica.h"

#include "framework/base/Texto.h"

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

void TirarConectivosCF(std::string& s) {
    for (std::string_view padrao : {" DA ", " DAS ", " DE ", " DI ", " DO ", " DOS ", " E "})
        for (auto p = s.find(padrao); p != std::string::npos; p = s.find(padrao))
            s.erase(p, padrao.size() - 1); // the trailing blank stays, to separate the next word
}

void JuntarDobradosCF(std::string& s) {
    for (std::size_t p = 0; p + 1 < s.size(); ++p)
        if (s[p] == s[p + 1]) s.erase(p, 1);
}

std::string SomCF(char c, char anterior, char proxima) {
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
        return std::string(1, c);
    case 'C':
        if (proxima == 'H') return "X";
        if (proxima == 'A' || proxima == 'O' || proxima == 'U') return "K";
        if (proxima == 'E' || proxima == 'I') return "S";
        return {};
    case 'G':
        return proxima == 'E' ? "J" : "G";
    case 'P':
        return proxima == 'H' ? "F" : "P";
    case 'Q':
        return proxima == 'U' ? "K" : "Q";
    case 'S':
        if (EhVogalCF(proxima)) return EhVogalCF(anterior) ? "Z" : "S";
        return proxima == 'H' ? "X" : std::string();
    case 'W':
        return "V";
    case 'Z':
        return proxima == '\0' || proxima == ' ' ? "S" : "Z";
    default:
        return {};
    }
}

} // namespace

std::string ChaveFonetica(std::string_view texto) {
    try {
        std::string s;
        for (char32_t c : ParaCodepoints(MaiusculaBR(texto)))
            s += c == U'Y' ? 'I' : DobrarCaractereCF(c);
        TirarConectivosCF(s);
        JuntarDobradosCF(s);
        std::string chave;
        for (std::size_t i = 0; i < s.size(); ++i)
            chave += SomCF(s[i], i > 0 ? s[i - 1] : '\0', i + 1 < s.size() ? s[i + 1] : '\0');
        return chave;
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
