/*
 * Encrypts and decrypts short texts with AES-256-GCM through OpenSSL, and derives the 32-byte key
 * from a secret by hashing it. Cifrar lays out nonce, ciphertext and tag in one buffer and encodes
 * it as Base64; Decifrar cuts the same layout apart again, so the two sizes below bind both
 * functions and also the texts already stored. Errors leave as ENError, and no partial result is
 * returned.
 */
#include "framework/base/Cifra.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"

#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace fw {

namespace {

constexpr int kTamNonce = 12;
constexpr int kTamTag = 16;

struct LiberaCifra {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using ContextoCifra = std::unique_ptr<EVP_CIPHER_CTX, LiberaCifra>;

// Throws instead of returning null, so callers can use ctx.get() without a check; the unique_ptr
// frees the context on exceptions too.
ContextoCifra NovoContexto() {
    ContextoCifra ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw ENError("Falha ao preparar a cifra");
    return ctx;
}

[[noreturn]] void FalhaDecifrar() {
    throw ENError("Não foi possível decifrar o texto: chave incorreta ou texto alterado");
}

} // namespace

std::string Cifrar(std::string_view texto, std::span<const std::uint8_t, 32> chave) {
    // OpenSSL takes lengths as int. Leaving room for nonce and tag keeps the cast below exact and
    // the whole buffer within int range.
    if (texto.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - kTamNonce - kTamTag))
        throw ENError("Texto grande demais para cifrar");
    const auto tamTexto = static_cast<int>(texto.size());
    // A text of 5 bytes gives 33: nonce in 0 to 11, ciphertext in 12 to 16, tag in 17 to 32. GCM
    // does not pad, so the ciphertext is as long as the text.
    std::vector<std::uint8_t> saida(kTamNonce + texto.size() + kTamTag);
    std::uint8_t* nonce = saida.data();
    std::uint8_t* cifrado = nonce + kTamNonce;
    if (RAND_bytes(nonce, kTamNonce) != 1) throw ENError("Falha ao gerar números aleatórios");

    auto ctx = NovoContexto();
    int n = 0;
    // The order matters: cipher first, then the nonce length, then key and nonce, and the tag can
    // be fetched only after the final step. The && chain stops at the first call that fails.
    const bool ok =
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kTamNonce, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, chave.data(), nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cifrado, &n, reinterpret_cast<const unsigned char*>(texto.data()),
                          tamTexto) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), cifrado + n, &n) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamTag, cifrado + texto.size()) == 1;
    if (!ok) throw ENError("Falha ao cifrar o texto");
    return Base64Encode(std::span<const std::uint8_t>(saida));
}

std::string Decifrar(std::string_view base64, std::span<const std::uint8_t, 32> chave) {
    std::vector<std::uint8_t> dados;
    try {
        dados = Base64Decode(base64);
    } catch (const ENError&) {
        FalhaDecifrar();
    }
    // Exactly 28 bytes is valid and stands for an empty text. Anything shorter would make the
    // subtraction below wrap around.
    if (dados.size() < static_cast<std::size_t>(kTamNonce + kTamTag)) FalhaDecifrar();
    const std::uint8_t* nonce = dados.data();
    const std::uint8_t* cifrado = nonce + kTamNonce;
    const auto tamCifrado = dados.size() - kTamNonce - kTamTag;
    // The tag is an input of the check; OpenSSL takes it through a non-const pointer.
    std::uint8_t* tag = dados.data() + kTamNonce + tamCifrado;

    std::string texto(tamCifrado, '\0');
    auto* destino = reinterpret_cast<unsigned char*>(texto.data());
    auto ctx = NovoContexto();
    int n = 0;
    // EVP_DecryptUpdate writes plaintext before anything is verified. The tag is compared in
    // EVP_DecryptFinal_ex, so it has to be set before that call, and texto may be returned only
    // once the whole chain has succeeded.
    const bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kTamNonce, nullptr) == 1 &&
                    EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, chave.data(), nonce) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), destino, &n, cifrado, static_cast<int>(tamCifrado)) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamTag, tag) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), destino + n, &n) == 1;
    if (!ok) {
        // Whatever was decrypted before the tag check failed must not linger.
        OPENSSL_cleanse(texto.data(), texto.size());
        FalhaDecifrar();
    }
    return texto;
}

ChaveCifra ChaveDeTexto(std::string_view segredoConfigurado) {
    if (segredoConfigurado.empty()) throw ENError("Segredo de cifra não configurado");
    ChaveCifra chave{};
    unsigned int tamanho = 0;
    if (EVP_Digest(segredoConfigurado.data(), segredoConfigurado.size(), chave.data(), &tamanho, EVP_sha256(),
                   nullptr) != 1 ||
        tamanho != chave.size())
        throw ENError("Falha ao derivar a chave de cifra");
    return chave;
}

} // namespace fw
