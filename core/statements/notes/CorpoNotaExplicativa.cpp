/*
 * Cleans and derives the texts around a note's body by copying characters into new strings, with
 * no state kept between calls.
 */
#include "core/statements/notes/CorpoNotaExplicativa.h"

#include "framework/base/Texto.h"

namespace vorn {

std::string RetirarControlesPlaceholders(std::string_view corpo) {
    constexpr std::string_view kInicio = "@var(";
    std::string saida;
    saida.reserve(corpo.size());
    std::size_t i = 0;
    while (i < corpo.size()) {
        const auto p = corpo.find(kInicio, i);
        if (p == std::string_view::npos) {
            saida.append(corpo.substr(i));
            break;
        }
        saida.append(corpo.substr(i, p - i + kInicio.size()));
        std::size_t j = p + kInicio.size();
        bool controle = false;
        // The control state starts off at each placeholder, and a ")" ends the scan even inside a
        // control word.
        for (; j < corpo.size() && corpo[j] != ')'; ++j) {
            const char c = corpo[j];
            if (controle) {
                if (c == ' ') controle = false;
            } else if (c == '\\') {
                controle = true;
            } else {
                saida.push_back(c);
            }
        }
        // Resumes on the ")" itself, which the next round copies along with the text after it.
        i = j;
    }
    return saida;
}

std::string PlaceholderDoMenu(std::string_view caption) {
    // Without a "-" the whole caption is taken.
    std::string texto(caption.substr(0, caption.find('-')));
    std::erase(texto, '&');
    return fw::Trim(texto);
}

std::string NomeArquivoNotaExplicativa(std::string_view descricao) {
    std::string nome;
    // Accents go first, so "ç" stays as "c" instead of being dropped.
    for (const char c : fw::ExcluiAcentos(descricao))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) nome.push_back(c);
    return (nome.empty() ? std::string("nota") : nome) + ".rtf";
}

} // namespace vorn
