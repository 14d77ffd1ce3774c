/*
 * Computes digests and converts bytes to and from base64 text. SHA-1 goes through OpenSSL: a Sha1
 * object is opened, fed one or more blocks and then read once as hexadecimal, so a file passes
 * through one fixed buffer whatever its size. CRC-32, the name hash and base64 are worked out
 * here, the CRC from a table built at compile time. The byte and text overloads share one routine,
 * so equal bytes give equal results.
 */
#include "framework/base/Hash.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <openssl/evp.h>

namespace fw {

namespace {

constexpr std::size_t kBlocoLeitura = 64 * 1024;

struct LiberaContextoHash {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

class Sha1 {
public:
    // ctx_ is already built when the body runs, so a throw here still frees the context through
    // its deleter.
    Sha1() : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha1(), nullptr) != 1)
            throw ENError("Falha ao iniciar o cálculo SHA-1");
    }

    void Adicionar(const void* dados, std::size_t tamanho) {
        if (EVP_DigestUpdate(ctx_.get(), dados, tamanho) != 1) throw ENError("Falha no cálculo SHA-1");
    }

    // Finalises the context, so it is called once and no Adicionar may follow it. Each digest byte
    // gives two digits, high nibble first: 0x4D becomes "4D".
    std::string Hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
        unsigned int tamanho = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), md.data(), &tamanho) != 1) throw ENError("Falha no cálculo SHA-1");
        static constexpr char kDigitos[] = "0123456789ABCDEF";
        std::string hex;
        hex.reserve(tamanho * 2);
        for (unsigned int i = 0; i < tamanho; ++i) {
            hex.push_back(kDigitos[md[i] >> 4]);
            hex.push_back(kDigitos[md[i] & 0x0F]);
        }
        return hex;
    }

private:
    std::unique_ptr<EVP_MD_CTX, LiberaContextoHash> ctx_;
};

// Entry i is what remains of byte i after eight single-bit steps, so Crc32Bytes can advance a
// whole byte with one lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// Starting from all ones makes leading zero bytes count; empty input gives 0.
std::uint32_t Crc32Bytes(const unsigned char* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

constexpr char kAlfabeto64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Bytes(const unsigned char* p, std::size_t n) {
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    for (std::size_t i = 0; i < n; i += 3) {
        std::size_t resto = std::min<std::size_t>(3, n - i);
        std::uint32_t v = static_cast<std::uint32_t>(p[i]) << 16;
        if (resto > 1) v |= static_cast<std::uint32_t>(p[i + 1]) << 8;
        if (resto > 2) v |= p[i + 2];
        // A lone final byte 'M' (0x4D) makes v = 0x4D0000, whose first two sextets are 19 and 16:
        // "TQ", padded to "TQ==".
        out.push_back(kAlfabeto64[(v >> 18) & 0x3F]);
        out.push_back(kAlfabeto64[(v >> 12) & 0x3F]);
        out.push_back(resto > 1 ? kAlfabeto64[(v >> 6) & 0x3F] : '=');
        out.push_back(resto > 2 ? kAlfabeto64[v & 0x3F] : '=');
    }
    return out;
}

int Valor64(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

[[noreturn]] void Base64Invalido() {
    throw ENError("Texto base64 inválido");
}

} // namespace

std::string Sha1Arquivo(const std::filesystem::path& arquivo) {
    std::error_code ec;
    auto estado = std::filesystem::status(arquivo, ec);
    if (estado.type() == std::filesystem::file_type::not_found)
        throw ENError("Arquivo não encontrado: " + arquivo.string());
    std::ifstream in(arquivo, std::ios::binary);
    if (!in || estado.type() == std::filesystem::file_type::directory)
        throw ENError("Não foi possível ler o arquivo: " + arquivo.string());
    Sha1 sha;
    std::vector<char> bloco(kBlocoLeitura);
    while (in) {
        in.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
        // The last read usually comes up short and ends the loop, but gcount still tells how many
        // bytes arrived. An empty file feeds zero bytes and gets the digest of empty input.
        sha.Adicionar(bloco.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also sets failbit, so only bad() tells a read error from a normal end.
    if (in.bad()) throw ENError("Erro ao ler o arquivo: " + arquivo.string());
    return sha.Hex();
}

std::string Sha1Texto(std::string_view texto) {
    Sha1 sha;
    sha.Adicionar(texto.data(), texto.size());
    return sha.Hex();
}

std::uint32_t Crc32(std::span<const std::uint8_t> dados) {
    return Crc32Bytes(dados.data(), dados.size());
}

std::uint32_t Crc32(std::string_view dados) {
    return Crc32Bytes(reinterpret_cast<const unsigned char*>(dados.data()), dados.size());
}

std::uint32_t GetHashComp(std::string_view nome) {
    std::uint32_t h = 2166136261u;
    for (char c : nome) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // The cast keeps bytes above 127 from being sign-extended into the upper bits; the
        // unsigned product wraps modulo 2^32, as FNV-1a expects.
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

std::string Base64Encode(std::span<const std::uint8_t> dados) {
    return Base64Bytes(dados.data(), dados.size());
}

std::string Base64Encode(std::string_view dados) {
    return Base64Bytes(reinterpret_cast<const unsigned char*>(dados.data()), dados.size());
}

std::vector<std::uint8_t> Base64Decode(std::string_view texto) {
    std::vector<std::uint8_t> out;
    out.reserve(texto.size() / 4 * 3);
    std::uint32_t acumulado = 0;
    int noGrupo = 0, preenchimento = 0;
    bool terminou = false; // a padded group closes the text
    for (char c : texto) {
        if (EhEspacoASCII(c)) continue;
        if (terminou) Base64Invalido();
        if (c == '=') {
            // One byte needs two characters, so '=' can stand only in third or fourth place.
            if (noGrupo < 2) Base64Invalido();
            ++preenchimento;
            acumulado <<= 6;
        } else {
            int v = Valor64(c);
            // After a '=' only another '=' may complete the group, so "TQ=A" is rejected.
            if (v < 0 || preenchimento > 0) Base64Invalido();
            acumulado = (acumulado << 6) | static_cast<std::uint32_t>(v);
        }
        if (++noGrupo < 4) continue;
        // "TQ==" accumulates 0x4D0000: the top byte gives 'M', and the two padding marks suppress
        // the other two.
        out.push_back(static_cast<std::uint8_t>(acumulado >> 16));
        if (preenchimento < 2) out.push_back(static_cast<std::uint8_t>(acumulado >> 8));
        if (preenchimento < 1) out.push_back(static_cast<std::uint8_t>(acumulado));
        terminou = preenchimento > 0;
        acumulado = 0;
        noGrupo = 0;
    }
    if (noGrupo != 0) Base64Invalido();
    return out;
}

} // namespace fw
