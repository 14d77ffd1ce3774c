#include "framework/siblings/SenhaUsuario.h"

#include "framework/base/Aleatorio.h"
#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/base/Texto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <cstdint>
#include <vector>

namespace fw {
namespace {

constexpr std::string_view kPrefixo = "pbkdf2_sha256";
constexpr std::size_t kBytesSal = 16;
constexpr std::size_t kBytesHash = 32;
// Bounds a stored text may claim, so a damaged row cannot stall a login.
constexpr int kMaxIteracoes = 10'000'000;

std::vector<std::uint8_t> Derivar(std::string_view senha, const std::vector<std::uint8_t>& sal, int iteracoes,
                                  std::size_t tamanho) {
    std::vector<std::uint8_t> hash(tamanho);
    if (PKCS5_PBKDF2_HMAC(senha.data(), static_cast<int>(senha.size()), sal.data(),
                          static_cast<int>(sal.size()), iteracoes, EVP_sha256(), static_cast<int>(tamanho),
                          hash.data()) != 1)
        throw ENError("Falha ao calcular o hash da senha");
    return hash;
}

} // namespace

std::string GerarHashSenha(std::string_view senha, int iteracoes) {
    if (iteracoes < 1 || iteracoes > kMaxIteracoes) throw ENError("Número de iterações da senha inválido");
    const auto sal = BytesAleatorios(kBytesSal);
    const auto hash = Derivar(senha, sal, iteracoes, kBytesHash);
    return std::string(kPrefixo) + "$" + std::to_string(iteracoes) + "$" + Base64Encode(sal) + "$" +
           Base64Encode(hash);
}

bool ConferirSenha(std::string_view senha, std::string_view hashArmazenado) {
    const auto partes = StrToStrArray(hashArmazenado, "$");
    if (partes.size() != 4 || partes[0] != kPrefixo) return false;
    int iteracoes = 0;
    const auto& textoIter = partes[1];
    const auto [fim, erro] =
        std::from_chars(textoIter.data(), textoIter.data() + textoIter.size(), iteracoes);
    if (erro != std::errc() || fim != textoIter.data() + textoIter.size() || iteracoes < 1 ||
        iteracoes > kMaxIteracoes)
        return false;
    std::vector<std::uint8_t> sal, esperado;
    try {
        sal = Base64Decode(partes[2]);
        esperado = Base64Decode(partes[3]);
    } catch (const ENError&) {
        return false;
    }
    if (sal.empty() || esperado.empty()) return false;
    const auto calculado = Derivar(senha, sal, iteracoes, esperado.size());
    return CRYPTO_memcmp(calculado.data(), esperado.data(), esperado.size()) == 0;
}

std::string GerarSenhaAleatoria(std::size_t tamanho) {
    static constexpr std::string_view kAlfabeto = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Bytes at or above this bound are drawn again, so every character is equally likely.
    constexpr unsigned kLimite = 256 - 256 % kAlfabeto.size();
    std::string senha;
    while (senha.size() < tamanho)
        for (std::uint8_t b : BytesAleatorios(tamanho))
            if (b < kLimite && senha.size() < tamanho) senha += kAlfabeto[b % kAlfabeto.size()];
    return senha;
}

} // namespace fw
