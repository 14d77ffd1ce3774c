#pragma once
// Chart-of-accounts masks and classifications. A mask such as "9.9.9.99" gives the width of each level of a
// classification such as "1.1.1.01"; a chart has nine masks, one per group, and the group of a
// classification is its first character.

#include "framework/base/Erros.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A classification (or a mask) that cannot be laid out; the message names both and the level at fault.
class EClassificacaoInvalida : public ENError {
public:
    using ENError::ENError;
};

inline constexpr std::size_t kTamanhoMaximoMascara = 30;
inline constexpr char32_t kTeclaBackspace = U'\b';

// True when the mask is made only of '9' and '.', begins "9.", has no empty level and at most 30
// characters. When it is not, the reason (in Portuguese) goes to *erro when given.
bool ValidarMascaraPlanoContas(std::string_view mascara, std::string* erro = nullptr);

// Levels separated by '.': "1.1.01" has 3, "" has 0.
int QtdNiveis(std::string_view mascaraOuClassificacao);

// The width of each level of a mask: "9.9.99" gives {1, 1, 2}.
std::vector<int> LargurasNiveis(std::string_view mascara);

// Lays a classification out with a mask. Plain digits are cut into the level widths ("11101" with
// "9.9.9.99" gives "1.1.1.01"); dotted text keeps each level's number and pads it with zeros on the left
// ("1.1.1.1" gives "1.1.1.01"; "1.1.1.001" gives "1.1.1.01", so a chart can move to a narrower mask while
// the numbers fit). Fewer levels than the mask are kept (a title account) and a '.' left at the end by
// the editor is dropped. Throws
// EClassificacaoInvalida for an invalid mask, non-digit characters, an empty level, a number wider than
// its level, more levels than the mask or digits left over. Empty text gives "".
std::string FormatarClassificacao(std::string_view mascara, std::string_view texto);

// A mask checked and cut into its level widths once, for laying out many classifications with it (a chart
// re-laid to new masks formats every account of a group with the same one). Formatar behaves as
// FormatarClassificacao with this mask, an invalid mask included.
class MascaraClassificacao {
public:
    explicit MascaraClassificacao(std::string mascara);
    std::string Formatar(std::string_view texto) const;

private:
    std::string mascara_;
    std::string motivoInvalida_; // empty when the mask is valid
    std::vector<int> larguras_;
};

// What a classification field stores of typed text: laid out with the mask, or as typed when there is no
// mask (a group not configured). Throws as FormatarClassificacao.
std::string FormatarClassificacaoDigitada(std::string_view mascara, std::string_view texto);

// The parent classification: "1.1.1.01" gives "1.1.1"; the top level gives "".
std::string RetirarUltimoNivelClassificacao(std::string_view classificacao);

// True when classificacao lies anywhere below pai; "1.10" is not below "1.1".
bool EhSubordinada(std::string_view classificacao, std::string_view pai);

// The level of a classification: "1" is level 1, "1.1.01" level 3, "" level 0.
int NivelClassificacao(std::string_view classificacao);

// The editor text after one key. Digits are taken while the mask has room and a '.' follows a level that
// fills when the mask goes on; '.' closes the current level early; backspace removes the last character
// and a '.' left at the end. Other keys leave the text as it is. Without a valid mask digits and '.' are
// taken as typed.
std::string ControlarDigitoClassificacao(char32_t tecla, std::string_view textoAtual,
                                         std::string_view mascara);

// The group of a classification: its first character when it is '1'..'9', otherwise '1' (an empty or
// non-numeric text is typed and laid out with the first group's mask).
char GrupoDaClassificacao(std::string_view classificacao);

// The mask of the classification's group; mascaras[0] is group 1.
std::string MascaraDoGrupo(const std::array<std::string, 9>& mascaras, std::string_view classificacao);

} // namespace fw
