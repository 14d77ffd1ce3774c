#include "framework/base/Texto.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utf8proc.h>

namespace fw {

namespace {

constexpr std::int32_t kInvalido = -1;

// Calls f(codepoint, bytes) for each character; an invalid byte comes alone with kInvalido.
template <class F> void ParaCada(std::string_view s, F&& f) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    std::size_t i = 0;
    while (i < s.size()) {
        // An ASCII byte is its own code point: most texts need no decoding.
        if (p[i] < 0x80) {
            f(static_cast<std::int32_t>(p[i]), s.substr(i, 1));
            ++i;
            continue;
        }
        utf8proc_int32_t cp = 0;
        auto n = utf8proc_iterate(p + i, static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
        if (n <= 0) {
            cp = kInvalido;
            n = 1;
        }
        const auto len = static_cast<std::size_t>(n);
        f(cp, s.substr(i, len));
        i += len;
    }
}

void Anexar(std::string& out, std::int32_t cp) {
    if (cp >= 0 && cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// Rewrites each valid character with map; invalid bytes are kept.
template <class F> std::string Mapear(std::string_view s, F&& map) {
    std::string out;
    out.reserve(s.size());
    ParaCada(s, [&](std::int32_t cp, std::string_view bytes) {
        if (cp == kInvalido)
            out += bytes;
        else
            Anexar(out, map(cp));
    });
    return out;
}

// Keeps the characters for which keep(codepoint) holds; invalid bytes are dropped.
template <class F> std::string Filtrar(std::string_view s, F&& keep) {
    std::string out;
    ParaCada(s, [&](std::int32_t cp, std::string_view bytes) {
        if (cp != kInvalido && keep(cp)) out += bytes;
    });
    return out;
}

utf8proc_category_t Categoria(std::int32_t cp) {
    return utf8proc_category(cp);
}

bool EhBranco(std::int32_t cp) {
    switch (Categoria(cp)) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
        return true;
    default:
        return cp == '\t' || cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f';
    }
}

bool EhPontuacao(std::int32_t cp) {
    switch (Categoria(cp)) {
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
        return true;
    default:
        return false;
    }
}

bool EhDigitoAscii(std::int32_t cp) {
    return cp >= '0' && cp <= '9';
}
bool EhLetraAscii(std::int32_t cp) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}
bool EhEspacoTrim(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
char MinusculaAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// What utf8proc's upper-case map gives for an ASCII code point (MinusculaAscii is the lower-case one).
std::int32_t MaiusculaCpAsciiTexto(std::int32_t cp) {
    return cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp;
}

// Byte length of the first n code points of s.
std::size_t BytesDe(std::string_view s, std::size_t n) {
    // No more bytes than n: no more code points either.
    if (s.size() <= n) return s.size();
    std::size_t bytes = 0;
    ParaCada(s, [&](std::int32_t, std::string_view ch) {
        if (n == 0) return;
        bytes += ch.size();
        --n;
    });
    return bytes;
}

// One character's comparison form, MaiusculaBR(LimparAcentuacao(c)), as UTF-8 bytes.
struct DobraTexto {
    unsigned char n = 0;
    unsigned char bytes[64];
};

DobraTexto DobrarCaractereTexto(std::int32_t cp) {
    DobraTexto d;
    const auto anexar = [&](std::int32_t c) {
        d.n = static_cast<unsigned char>(d.n + utf8proc_encode_char(utf8proc_toupper(c), d.bytes + d.n));
    };
    utf8proc_int32_t partes[16];
    const auto n = utf8proc_decompose_char(cp, partes, 16, UTF8PROC_DECOMPOSE, nullptr);
    const auto fim = partes + std::clamp<utf8proc_ssize_t>(n, 0, 16);
    const auto semMarca = [](utf8proc_int32_t c) { return Categoria(c) != UTF8PROC_CATEGORY_MN; };
    if (std::all_of(partes, fim, semMarca)) {
        anexar(cp);
        return d;
    }
    for (auto* c = partes; c != fim; ++c)
        if (semMarca(*c)) anexar(*c);
    return d;
}

// The first 256 code points (ASCII and the Latin-1 accents, ç) folded once, so that comparing the
// common texts decodes nothing and never asks utf8proc.
struct DobraCurtaTexto {
    unsigned char n;
    unsigned char bytes[7];
};

const std::array<DobraCurtaTexto, 256> kDobraLatin1Texto = [] {
    std::array<DobraCurtaTexto, 256> t{};
    for (std::int32_t cp = 0; cp < 256; ++cp) {
        const auto d = DobrarCaractereTexto(cp);
        auto& e = t[static_cast<std::size_t>(cp)];
        // A form longer than the entry (none today) is folded again at each comparison.
        e.n = d.n <= sizeof e.bytes ? d.n : 0;
        std::copy_n(d.bytes, e.n, e.bytes);
    }
    return t;
}();

// The bytes of MaiusculaBR(LimparAcentuacao(s)), one at a time, without building it.
class FluxoComparacaoTexto {
public:
    explicit FluxoComparacaoTexto(std::string_view s) : s_(s) {}

    // The next byte, or -1 at the end.
    int Proximo() {
        if (pos_ < n_) return buf_[pos_++];
        if (i_ >= s_.size()) return -1;
        const auto c = static_cast<unsigned char>(s_[i_]);
        if (c < 0x80) {
            ++i_;
            return kDobraLatin1Texto[c].bytes[0];
        }
        utf8proc_int32_t cp = 0;
        const auto lidos = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s_.data() + i_),
                                            static_cast<utf8proc_ssize_t>(s_.size() - i_), &cp);
        if (lidos <= 0) {
            // An invalid byte compares as itself.
            ++i_;
            return c;
        }
        i_ += static_cast<std::size_t>(lidos);
        const DobraCurtaTexto* curta = cp < 256 ? &kDobraLatin1Texto[static_cast<std::size_t>(cp)] : nullptr;
        if (curta && curta->n > 0) {
            std::copy_n(curta->bytes, curta->n, buf_);
            n_ = curta->n;
        } else {
            const auto d = DobrarCaractereTexto(cp);
            std::copy_n(d.bytes, d.n, buf_);
            n_ = d.n;
        }
        pos_ = 0;
        return Proximo();
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    unsigned char buf_[64]{};
    std::size_t n_ = 0;
    std::size_t pos_ = 0;
};

// Whether placeholder m accepts the value character cp.
bool Encaixa(std::int32_t m, std::int32_t cp) {
    switch (m) {
    case '9':
        return EhDigitoAscii(cp);
    case 'A':
    case 'a':
        return cp != kInvalido && EhLetra(static_cast<char32_t>(cp));
    default: // 'X'
        return true;
    }
}

bool EhMarcador(std::int32_t m) {
    return m == '9' || m == 'A' || m == 'a' || m == 'X';
}

} // namespace

bool EhLetra(char32_t codepoint) {
    switch (Categoria(static_cast<std::int32_t>(codepoint))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
        return true;
    default:
        return false;
    }
}

bool EhDigito(char32_t codepoint) {
    return Categoria(static_cast<std::int32_t>(codepoint)) == UTF8PROC_CATEGORY_ND;
}

std::u32string ParaCodepoints(std::string_view s) {
    std::u32string out;
    ParaCada(s, [&](std::int32_t cp, std::string_view) {
        out += cp == kInvalido ? U'\uFFFD' : static_cast<char32_t>(cp);
    });
    return out;
}

bool EhTextoValidoUTF8(std::string_view s) {
    bool valido = true;
    ParaCada(s, [&](std::int32_t cp, std::string_view) { valido = valido && cp != kInvalido; });
    return valido;
}

std::size_t ComprimentoUTF8(std::string_view s) {
    std::size_t n = 0;
    ParaCada(s, [&](std::int32_t, std::string_view) { ++n; });
    return n;
}

std::string CortarUTF8(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, BytesDe(s, n)));
}

std::string MaiusculaBR(std::string_view s) {
    return Mapear(
        s, [](std::int32_t cp) { return cp < 0x80 ? MaiusculaCpAsciiTexto(cp) : utf8proc_toupper(cp); });
}

std::string MinusculaBR(std::string_view s) {
    return Mapear(s, [](std::int32_t cp) {
        return cp < 0x80 ? MinusculaAscii(static_cast<char>(cp)) : utf8proc_tolower(cp);
    });
}

std::string Capitalize(std::string_view s) {
    bool inicioPalavra = true;
    return Mapear(s, [&](std::int32_t cp) {
        const bool letra = EhLetra(static_cast<char32_t>(cp));
        const auto r = letra ? (inicioPalavra ? utf8proc_toupper(cp) : utf8proc_tolower(cp)) : cp;
        inicioPalavra = !letra && !EhDigito(static_cast<char32_t>(cp)) && cp != '\'' && cp != U'\u2019';
        return r;
    });
}

std::string LimparAcentuacao(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    ParaCada(s, [&](std::int32_t cp, std::string_view bytes) {
        if (cp == kInvalido) {
            out += bytes;
            return;
        }
        // No ASCII character decomposes.
        if (cp < 0x80) {
            out += bytes;
            return;
        }
        utf8proc_int32_t partes[16];
        auto n = utf8proc_decompose_char(cp, partes, 16, UTF8PROC_DECOMPOSE, nullptr);
        const auto fim = partes + std::clamp<utf8proc_ssize_t>(n, 0, 16);
        auto semMarca = [](utf8proc_int32_t c) { return Categoria(c) != UTF8PROC_CATEGORY_MN; };
        // Characters without marks stay as written (Hangul syllables, compatibility singletons).
        if (std::all_of(partes, fim, semMarca)) {
            out += bytes;
            return;
        }
        for (auto* c = partes; c != fim; ++c)
            if (semMarca(*c)) Anexar(out, *c);
    });
    return out;
}

bool EhEspacoASCII(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One copy of what is kept, not one per side.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && EhEspacoTrim(s.back()))
        s.remove_suffix(1);
    while (!s.empty() && EhEspacoTrim(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}

std::string TrimLeft(std::string_view s) {
    auto it = std::find_if_not(s.begin(), s.end(), EhEspacoTrim);
    return std::string(it, s.end());
}

std::string TrimRight(std::string_view s) {
    while (!s.empty() && EhEspacoTrim(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

bool MesmoTexto(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return MinusculaAscii(x) == MinusculaAscii(y); });
}

int CompareTextBR(std::string_view a, std::string_view b) {
    // Runs for every comparison of a sort (the SQLite collation): no allocation, ASCII by table.
    FluxoComparacaoTexto fa(a);
    FluxoComparacaoTexto fb(b);
    for (;;) {
        const int x = fa.Proximo();
        const int y = fb.Proximo();
        if (x != y) return x < y ? -1 : 1;
        if (x < 0) return 0;
    }
}

std::string LimparString(std::string_view s, ClasseChar manter) {
    const auto m = static_cast<unsigned>(manter);
    auto tem = [m](ClasseChar c) { return (m & static_cast<unsigned>(c)) != 0; };
    return Filtrar(s, [&](std::int32_t cp) {
        const auto c = static_cast<char32_t>(cp);
        return (tem(ClasseChar::Letras) && EhLetra(c)) || (tem(ClasseChar::Digitos) && EhDigito(c)) ||
               (tem(ClasseChar::Brancos) && EhBranco(cp)) || (tem(ClasseChar::Pontuacao) && EhPontuacao(cp));
    });
}

std::string LimparStrToInteger(std::string_view s) {
    return Filtrar(s, EhDigitoAscii);
}

std::string LimparStrToNumber(std::string_view s) {
    std::string out;
    bool negativo = false;
    bool temDigito = false;
    bool temVirgula = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            out += c;
            temDigito = true;
        } else if (c == ',' && !temVirgula) {
            out += c;
            temVirgula = true;
        } else if (c == '-' && !temDigito && !temVirgula) {
            negativo = true;
        }
    }
    if (!temDigito) return "";
    return negativo ? "-" + out : out;
}

std::string LimparStrToAlphaNumeric(std::string_view s) {
    return Filtrar(LimparAcentuacao(s),
                   [](std::int32_t cp) { return EhLetraAscii(cp) || EhDigitoAscii(cp); });
}

std::string RemoverZerosAEsquerda(std::string_view s) {
    const auto pos = s.find_first_not_of('0');
    if (pos == std::string_view::npos) return s.empty() ? "" : "0";
    return std::string(s.substr(pos));
}

int InteiroOuZero(std::string_view s) {
    const auto t = Trim(s);
    int valor = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return erro == std::errc{} && fim == t.data() + t.size() ? valor : 0;
}

std::string PreencherDireita(std::string_view s, std::size_t n, char ch) {
    auto out = CortarUTF8(s, n);
    out.append(n - ComprimentoUTF8(out), ch);
    return out;
}

std::string PreencherEsquerda(std::string_view s, std::size_t n, char ch) {
    auto out = CortarUTF8(s, n);
    out.insert(0, n - ComprimentoUTF8(out), ch);
    return out;
}

std::vector<std::string> StrToStrArray(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    if (sep.empty()) return {std::string(s)};
    for (;;) {
        const auto pos = s.find(sep);
        out.emplace_back(s.substr(0, pos));
        if (pos == std::string_view::npos) return out;
        s.remove_prefix(pos + sep.size());
    }
}

std::string PegarProximoToken(std::string& s, std::string_view sep) {
    const auto pos = sep.empty() ? std::string::npos : s.find(sep);
    std::string token;
    if (pos == std::string::npos) {
        token.swap(s);
    } else {
        token = s.substr(0, pos);
        s.erase(0, pos + sep.size());
    }
    return token;
}

std::string PegarEntre(std::string_view s, std::string_view inicio, std::string_view fim) {
    const auto a = s.find(inicio);
    if (a == std::string_view::npos) return "";
    const auto de = a + inicio.size();
    const auto b = s.find(fim, de);
    if (b == std::string_view::npos) return "";
    return std::string(s.substr(de, b - de));
}

std::size_t ContarQtdeChar(std::string_view s, char ch) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), ch));
}

std::size_t PosDireita(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    const auto pos = s.rfind(sub);
    return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string SugerirApelido(std::string_view texto, std::size_t n) {
    const auto semBrancos =
        Filtrar(MaiusculaBR(LimparAcentuacao(texto)), [](std::int32_t cp) { return !EhBranco(cp); });
    return CortarUTF8(semBrancos, n);
}

std::string FormatarConteudoMascara(std::string_view valor, std::string_view mascara) {
    const auto v = ParaCodepoints(valor);
    std::size_t i = 0;
    std::string out;
    std::string literais; // held back until the next placeholder is filled
    for (char32_t m32 : ParaCodepoints(mascara)) {
        const auto m = static_cast<std::int32_t>(m32);
        if (!EhMarcador(m)) {
            if (i < v.size() && v[i] == m32) ++i; // the value already carries this literal
            Anexar(literais, m);
            continue;
        }
        while (i < v.size() && !Encaixa(m, static_cast<std::int32_t>(v[i])))
            ++i;
        if (i == v.size()) return out;
        out += literais;
        literais.clear();
        Anexar(out, static_cast<std::int32_t>(v[i++]));
    }
    return out + literais;
}

std::string AjustarStringParaRegex(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && c != '_' && (EhPontuacao(u) || EhBranco(u))) out += '\\';
        out += c;
    }
    return out;
}

std::string TnDicSimNaoHelper::ParaTexto(std::string_view valor) {
    const auto v = Trim(valor);
    if (v == "1") return "Sim";
    if (v == "0") return "Não";
    return "";
}

std::string TnDicSimNaoHelper::ParaValor(std::string_view texto) {
    const auto t = Trim(texto);
    if (CompareTextBR(t, "Sim") == 0) return "1";
    if (CompareTextBR(t, "Não") == 0) return "0";
    return "";
}

std::string MaiusculaASCII(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string MinusculaASCII(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

} // namespace fw
