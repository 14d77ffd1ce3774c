#pragma once
// Regular expressions over UTF-8 text (PCRE2 syntax, Unicode mode: \w, \d, \b and case folding follow
// the Unicode tables). Bytes that are not valid UTF-8 never match but do not stop the search. Offsets are
// byte positions in the text. A search that runs past the backtracking limit throws ENError instead of
// hanging.

#include "framework/base/Texto.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class OpcaoRegex : unsigned {
    Nenhuma = 0,
    IgnorarCaixa = 1U << 0,
    Multilinha = 1U << 1, // ^ and $ also at line breaks
    PontoTudo = 1U << 2,  // . also matches a line break
    Estendido = 1U << 3,  // blanks and # comments in the pattern are ignored
};

constexpr OpcaoRegex operator|(OpcaoRegex a, OpcaoRegex b) {
    return static_cast<OpcaoRegex>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

struct Ocorrencia {
    std::size_t inicio = 0;
    std::size_t fim = 0;
    // grupos[0] is the whole match, grupos[i] group i; a group that took no part is empty.
    std::vector<std::optional<std::string>> grupos;
    std::map<std::string, std::optional<std::string>> nomeados;
};

// Compiled once, usable from several threads at once. A moved-from Regex may only be destroyed or
// assigned to.
class Regex {
public:
    // Throws ENError with PCRE2's message and the offset of the error in the pattern.
    explicit Regex(std::string_view padrao, OpcaoRegex opcoes = OpcaoRegex::Nenhuma);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // True when the pattern matches anywhere in the text.
    bool Casa(std::string_view texto) const;
    std::optional<Ocorrencia> Primeira(std::string_view texto) const;
    // Non-overlapping matches, left to right; an empty match advances one character.
    std::vector<Ocorrencia> Todas(std::string_view texto) const;
    std::size_t ContarOcorrencias(std::string_view texto) const;
    // $1, ${nome} and $$ in substituto; a group that took no part gives "".
    std::string Substituir(std::string_view texto, std::string_view substituto, bool todas = true) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The text escaped to match itself literally.
inline std::string EscaparRegex(std::string_view texto) {
    return AjustarStringParaRegex(texto);
}

} // namespace fw
