#pragma once
// Row keys written out as text, one field after another behind a separator ("V|1|2|2024-03-05|15"). Appended
// in place: the screens that show them make one for each of their rows.

#include <charconv>
#include <string>
#include <string_view>

namespace fw {

// A number's digits, without a separator.
inline void AcrescentarNumeroChave(std::string& chave, long long numero) {
    char texto[24];
    chave.append(texto, std::to_chars(texto, texto + sizeof texto, numero).ptr);
}

inline void AcrescentarCampoChave(std::string& chave, long long numero) {
    chave += '|';
    AcrescentarNumeroChave(chave, numero);
}

inline void AcrescentarCampoChave(std::string& chave, std::string_view texto) {
    chave += '|';
    chave += texto;
}

} // namespace fw
