#pragma once
// Text helpers for Portuguese UTF-8 text. Case mapping, accents and character classes come from the
// Unicode tables (utf8proc), never from the process locale, so results are the same on every machine.
// Bytes that are not valid UTF-8 pass through the helpers unchanged, one "character" per byte.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Character classes kept by LimparString; combine with |.
enum class ClasseChar : unsigned {
    Letras = 1U << 0,    // Unicode letters (L*)
    Digitos = 1U << 1,   // Unicode decimal digits (Nd)
    Brancos = 1U << 2,   // Unicode separators (Z*), tab, CR, LF, VT, FF
    Pontuacao = 1U << 3, // Unicode punctuation and symbols (P*, S*): every printable non-alphanumeric ASCII
};

constexpr ClasseChar operator|(ClasseChar a, ClasseChar b) {
    return static_cast<ClasseChar>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Unicode code points and UTF-8.
bool EhLetra(char32_t codepoint);
bool EhDigito(char32_t codepoint);
// Invalid bytes come out as U+FFFD.
std::u32string ParaCodepoints(std::string_view s);
bool EhTextoValidoUTF8(std::string_view s);
// Number of code points.
std::size_t ComprimentoUTF8(std::string_view s);
// The first n code points.
std::string CortarUTF8(std::string_view s, std::size_t n);

// Case and accents.
std::string MaiusculaBR(std::string_view s);
std::string MinusculaBR(std::string_view s);
// First letter of each word upper, the rest lower; a word starts after anything but a letter, a digit or an
// apostrophe ("maria-josé d'ávila" -> "Maria-José D'ávila").
std::string Capitalize(std::string_view s);
// Drops the nonspacing marks of each character's canonical decomposition ("Ação" -> "Acao").
std::string LimparAcentuacao(std::string_view s);
inline std::string ExcluiAcentos(std::string_view s) {
    return LimparAcentuacao(s);
}

// Blanks are space, tab, CR and LF.
std::string Trim(std::string_view s);
// Trim's text as a view into `s`, for readers that copy nothing.
std::string_view TrimView(std::string_view s);
// C's white space in the "C" locale: space, \t, \n, \v, \f, \r.
bool EhEspacoASCII(char c);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII-only case-insensitive equality, for class and field names.
bool MesmoTexto(std::string_view a, std::string_view b);
// ASCII letters in upper case, every other byte as it is: the folded form of names (fields, items,
// functions) used as keys.
std::string MaiusculaASCII(std::string_view s);
// ASCII letters in lower case, every other byte as it is (URL schemes, media types).
std::string MinusculaASCII(std::string_view s);
// Case- and accent-insensitive comparison: negative, zero or positive.
int CompareTextBR(std::string_view a, std::string_view b);

// Filtering.
std::string LimparString(std::string_view s, ClasseChar manter);
// ASCII digits only.
std::string LimparStrToInteger(std::string_view s);
// ASCII digits, the first decimal comma and a minus found before the first digit ("R$ -1.234,56" ->
// "-1234,56"); "" when there is no digit.
std::string LimparStrToNumber(std::string_view s);
// ASCII letters and digits, after removing the accents.
std::string LimparStrToAlphaNumeric(std::string_view s);
// "000120" -> "120"; only zeros -> "0".
std::string RemoverZerosAEsquerda(std::string_view s);
// The whole text, blanks around it aside, as an int; 0 when it is not one (or does not fit).
int InteiroOuZero(std::string_view s);

// Pad to n code points with ch (an ASCII character); longer text keeps its first n code points.
std::string PreencherDireita(std::string_view s, std::size_t n, char ch = ' ');
std::string PreencherEsquerda(std::string_view s, std::size_t n, char ch = ' ');

// Splits at every sep, keeping empty fields; "" gives no field, an empty sep gives the whole text.
std::vector<std::string> StrToStrArray(std::string_view s, std::string_view sep);
// Returns the text before the first sep and removes it and the sep from s; without sep, takes all of s.
std::string PegarProximoToken(std::string& s, std::string_view sep);
// The text between the first inicio and the next fim; "" when either is missing.
std::string PegarEntre(std::string_view s, std::string_view inicio, std::string_view fim);
std::size_t ContarQtdeChar(std::string_view s, char ch);
// 1-based byte position of the last occurrence of sub in s; 0 when absent or sub is empty.
std::size_t PosDireita(std::string_view sub, std::string_view s);

// The first n characters of the text upper-cased, without accents and blanks.
std::string SugerirApelido(std::string_view texto, std::size_t n = 10);
inline std::string EscolherTexto(bool cond, std::string_view seVerdade, std::string_view seFalso) {
    return std::string(cond ? seVerdade : seFalso);
}

// Mask placeholders: '9' digit, 'A' or 'a' letter, 'X' anything; other mask characters are literals.
// A value character that does not fit its placeholder is skipped; output stops when the value runs out.
// FormatarConteudoMascara("12345678000195", "99.999.999/9999-99") -> "12.345.678/0001-95".
std::string FormatarConteudoMascara(std::string_view valor, std::string_view mascara);

// Escapes every ASCII punctuation, symbol and blank except '_' so the text matches literally in a PCRE
// pattern (also in extended mode).
std::string AjustarStringParaRegex(std::string_view s);

// The "Sim"/"Não" dictionary stored as "1"/"0".
struct TnDicSimNaoHelper {
    static std::string ParaTexto(bool valor) { return valor ? "Sim" : "Não"; }
    // "1" -> "Sim", "0" -> "Não", anything else -> "".
    static std::string ParaTexto(std::string_view valor);
    static std::string ParaTexto(const char* valor) { return ParaTexto(std::string_view(valor)); }
    // "Sim" -> "1", "Não" -> "0" (ignoring case, accents and blanks), anything else -> "".
    static std::string ParaValor(std::string_view texto);
};

} // namespace fw
