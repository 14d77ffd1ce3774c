/*
 * Converts between UTF-8, UTF-16 and Windows-1252 and reads and writes whole files in them.
 * Reading loads the raw bytes, picks the encoding from the BOM or from UTF-8 validity, and builds
 * UTF-8 one code point at a time. Writing goes the other way, part by part, through the writer
 * given by GravarArquivoEmPartes. The validity check of large files works on blocks and carries a
 * cut character from one block to the next.
 */
#include "framework/base/Codificacao.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace fw {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kCp1252Alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr char32_t kSubstituicao = 0xFFFD;

// The leading byte tells the length and each following byte holds six bits: U+00E9 becomes C3 A9
// (0xC0 | 3, 0x80 | 0x29). Surrogates are not filtered here, so the UTF-16 caller replaces them
// first.
void AnexarUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char32_t Cp1252ParaCodepoint(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kCp1252Alto[b - 0x80] : b;
}

// The byte for a code point, or -1 when Windows-1252 has none.
int CodepointParaCp1252(char32_t cp) {
    // Code points 0x80 to 0x9F must not take this shortcut, as most of those bytes mean another
    // character. The search finds U+20AC at index 0 and returns 0x80, finds U+0081 at index 1 and
    // returns 0x81, but gives -1 for U+0080.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kCp1252Alto.size(); ++i)
        if (kCp1252Alto[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

// Unpaired surrogates and a dangling last byte become U+FFFD.
std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian) {
    auto unidade = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t u = unidade(i);
        // The bound i + 3 makes sure that the second unit is complete before it is read.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t baixo = unidade(i + 2);
            if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                AnexarUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (baixo - 0xDC00));
                // Together with the loop's own step this passes the four bytes of the pair. After
                // an unpaired high surrogate only two are passed, so the unit behind it is still
                // read by itself.
                i += 2;
                continue;
            }
        }
        AnexarUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kSubstituicao : u);
    }
    if (i < bytes.size()) AnexarUtf8(out, kSubstituicao);
    return out;
}

std::string LerBytes(const std::filesystem::path& arquivo) {
    // A folder opens as a stream that reads nothing; it must not pass for an empty file.
    std::error_code ec;
    if (std::filesystem::is_directory(arquivo, ec))
        throw ENError(
            fmt::format("Não foi possível abrir o arquivo {}: é uma pasta", CaminhoParaUsuario(arquivo)));
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) throw ENError(fmt::format("Não foi possível abrir o arquivo {}", CaminhoParaUsuario(arquivo)));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ENError(fmt::format("Falha ao ler o arquivo {}", arquivo.string()));
    return bytes;
}

} // namespace

std::string LerArquivo(const std::filesystem::path& arquivo) {
    const auto conteudo = LerBytes(arquivo);
    const std::string_view bytes = conteudo;
    // The BOM tests must come before the validity test: a UTF-8 BOM is itself valid UTF-8 and
    // would stay in the text, while FF FE and FE FF are not and would be read as Windows-1252.
    if (bytes.starts_with(kBomUtf8)) return std::string(bytes.substr(kBomUtf8.size()));
    if (bytes.starts_with("\xFF\xFE")) return Utf16ParaUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return Utf16ParaUtf8(bytes.substr(2), true);
    if (EhTextoValidoUTF8(bytes)) return conteudo;
    return Cp1252ParaUtf8(bytes);
}

std::string Cp1252ParaUtf8(std::string_view bytes) {
    std::string out;
    // Only a guess that spares reallocations: ASCII bytes stay one byte, while the upper half
    // grows to two or three.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes)
        AnexarUtf8(out, Cp1252ParaCodepoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ParaCp1252(std::string_view texto, char substituto) {
    std::string out;
    out.reserve(texto.size());
    // Invalid bytes come out of ParaCodepoints as U+FFFD, which has no byte either.
    for (char32_t cp : ParaCodepoints(texto)) {
        const int b = CodepointParaCp1252(cp);
        out.push_back(b < 0 ? substituto : static_cast<char>(b));
    }
    return out;
}

void GravarArquivo(const std::filesystem::path& arquivo, std::string_view texto, Codificacao cod) {
    GravarArquivoEmPartes(
        arquivo, [&](const std::function<void(std::string_view)>& gravar) { gravar(texto); }, cod);
}

void GravarArquivoEmPartes(const std::filesystem::path& arquivo,
                           const std::function<void(const std::function<void(std::string_view)>&)>& produzir,
                           Codificacao cod) {
    // With two arguments this calls the overload that takes an EscritorArquivo, not this function
    // again.
    GravarArquivoEmPartes(arquivo, [&](const EscritorArquivo& gravar) {
        // Written once, ahead of the first part, so even an empty text gets its BOM.
        if (cod == Codificacao::Utf8ComBom) gravar(kBomUtf8);
        // Each part is converted by itself, which is why it must end on a whole character: C3 and
        // A9 in separate parts would be two invalid bytes, not one "é".
        if (cod == Codificacao::Cp1252)
            produzir([&](std::string_view parte) { gravar(Utf8ParaCp1252(parte)); });
        else
            produzir(gravar);
    });
}

namespace {

// How many bytes at the end of the block start a character the block does not finish: they are judged with
// the next block.
std::size_t BytesDeCaractereIncompleto(std::string_view bloco) {
    // A UTF-8 character has at most four bytes, so an unfinished one leaves at most three at the
    // end.
    const std::size_t olhar = std::min<std::size_t>(3, bloco.size());
    for (std::size_t i = 1; i <= olhar; ++i) {
        const auto b = static_cast<unsigned char>(bloco[bloco.size() - i]);
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t tamanho = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // For a block ending in E2 82, the second byte from the end is a lead byte announcing
        // three, so 2 is returned. A lead byte whose character is complete gives 0.
        return tamanho > i ? i : 0;
    }
    // Three continuation bytes in a row either finish a four-byte character or are invalid; in
    // both cases the block can be judged as it stands.
    return 0;
}

} // namespace

bool ArquivoEhUtf8Valido(const std::filesystem::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) throw ENError(fmt::format("Não foi possível ler o arquivo {}", arquivo.string()));
    constexpr std::size_t kBloco = 10'000'000;
    std::string bloco;
    std::string resto;
    std::vector<char> lidos(kBloco);
    while (entrada) {
        entrada.read(lidos.data(), static_cast<std::streamsize>(lidos.size()));
        const auto n = static_cast<std::size_t>(entrada.gcount());
        if (n == 0) break;
        bloco.assign(resto);
        bloco.append(lidos.data(), n);
        // After a short read the stream tests false and no further block will come, so nothing is
        // held back and a cut character fails the check below.
        const std::size_t incompleto = entrada ? BytesDeCaractereIncompleto(bloco) : 0;
        // The tail has to be copied before bloco is shortened, since it is taken from there.
        resto.assign(bloco, bloco.size() - incompleto, incompleto);
        bloco.resize(bloco.size() - incompleto);
        if (!EhTextoValidoUTF8(bloco)) return false;
    }
    if (entrada.bad()) throw ENError(fmt::format("Não foi possível ler o arquivo {}", arquivo.string()));
    // A character cut by the end of the file.
    return resto.empty();
}

} // namespace fw
