/*
 * Turns user passwords into libsodium hash texts, checks a typed password against a stored text,
 * and judges or generates passwords by one strength rule. Hashing and checking both start
 * libsodium first. The hashing cost is a process-wide atomic setting that affects only new hashes,
 * since verification reads the cost from the stored text. The generator tests its own output with
 * the rule applied to chosen passwords, so a change to that rule also changes which random
 * passwords are drawn again.
 */
#include "framework/siblings/SenhaUsuario.h"

#include "framework/base/Aleatorio.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fmt/format.h>

namespace fw {
namespace {

// A function-local static is initialised on first use, so the setting is ready even when another
// file's static initialiser hashes a password.
std::atomic<CustoHashSenha>& CustoHashAtual() {
    static std::atomic<CustoHashSenha> custo{CustoHashSenha::Login};
    return custo;
}

// The static runs sodium_init once, even with several threads arriving together. A return of 1
// means it was already started, so only a negative value is a failure; that result is kept and
// makes each later call throw too.
void IniciarSodium() {
    static const int pronto = sodium_init();
    if (pronto < 0) throw ENError("Falha ao iniciar a biblioteca de criptografia");
}

// Passwords of mixed kinds that lists of leaked passwords put first; compared without case.
constexpr std::string_view kSenhasComuns[] = {
    "password123", "password1234", "senha12345", "senha123456", "senha@12345",  "admin12345", "admin123456",
    "abc1234567",  "abcd123456",   "1q2w3e4r5t", "qwerty1234",  "qwerty123456", "mudar12345", "mudar123456",
    "trocar1234",  "brasil1234",   "brasil2025", "brasil2026",  "iloveyou12",   "vorn123456",
};

int TipoCaractereSenha(unsigned char c) {
    if (c >= 'a' && c <= 'z') return 0;
    if (c >= 'A' && c <= 'Z') return 1;
    if (c >= '0' && c <= '9') return 2;
    return 3;
}

// Returns the first reason that applies, or empty text when none does. The length test must come
// first: it turns away an empty password before senha.front() is read below.
std::string MotivoSenhaFraca(std::string_view login, std::string_view senha) {
    if (ComprimentoUTF8(senha) < kTamanhoMinimoSenha)
        return fmt::format("tem menos de {} caracteres", kTamanhoMinimoSenha);
    const auto minuscula = MinusculaASCII(senha);
    if (minuscula == MinusculaASCII(login)) return "é o próprio login";
    // Kinds are judged byte by byte, so "abcdefghijk" is refused while "abcdefghij1" passes this
    // test.
    const bool umTipo = std::all_of(senha.begin(), senha.end(), [&](char c) {
        return TipoCaractereSenha(static_cast<unsigned char>(c)) ==
               TipoCaractereSenha(static_cast<unsigned char>(senha.front()));
    });
    if (umTipo) return "usa um tipo só de caractere";
    if (std::find(std::begin(kSenhasComuns), std::end(kSenhasComuns), minuscula) != std::end(kSenhasComuns))
        return "é uma senha comum";
    return {};
}

} // namespace

std::string ConferirForcaSenha(std::string_view login, std::string_view senha) {
    const auto motivo = MotivoSenhaFraca(login, senha);
    if (motivo.empty()) return {};
    return fmt::format(
        "Senha fraca: {}. A senha deve ter ao menos {} caracteres, ser diferente do login, "
        "misturar tipos de caractere (minúsculas, maiúsculas, dígitos, símbolos) e não ser uma "
        "senha comum",
        motivo, kTamanhoMinimoSenha);
}

std::string GerarHashSenha(std::string_view senha) {
    IniciarSodium();
    const bool login = CustoHashAtual().load() == CustoHashSenha::Login;
    const auto operacoes = login ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const auto memoria = login ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    char texto[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(texto, senha.data(), senha.size(), operacoes, memoria) != 0)
        throw ENError("Falha ao calcular o hash da senha");
    return texto;
}

void DefinirCustoHashSenha(CustoHashSenha custo) {
    CustoHashAtual().store(custo);
}

bool ConferirSenha(std::string_view senha, std::string_view hashArmazenado) {
    IniciarSodium();
    // libsodium reads a NUL-terminated text of bounded size; anything longer is not one of ours.
    if (hashArmazenado.size() >= crypto_pwhash_STRBYTES || hashArmazenado.rfind("$argon2id$", 0) != 0)
        return false;
    // The view need not end in NUL, but libsodium expects a C string, hence the copy.
    const std::string texto(hashArmazenado);
    return crypto_pwhash_str_verify(texto.c_str(), senha.data(), senha.size()) == 0;
}

std::string GerarSenhaAleatoria(std::size_t tamanho) {
    // The alphabet has 57 characters and 256 % 57 is 28, so kLimite is 228: bytes 228 to 255 are
    // dropped and each character answers to exactly four byte values.
    static constexpr std::string_view kAlfabeto = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Bytes at or above this bound are drawn again, so every character is equally likely.
    constexpr unsigned kLimite = 256 - 256 % kAlfabeto.size();
    std::string senha;
    // Drawn again in the rare case of a single kind of character, so a generated password always passes.
    while (senha.size() < tamanho ||
           (tamanho >= kTamanhoMinimoSenha && !ConferirForcaSenha({}, senha).empty())) {
        // Full length here means the strength rule refused the text, so it starts over; a text
        // still short from dropped bytes keeps its characters and is topped up.
        if (senha.size() == tamanho) senha.clear();
        for (std::uint8_t b : BytesAleatorios(tamanho))
            if (b < kLimite && senha.size() < tamanho) senha += kAlfabeto[b % kAlfabeto.size()];
    }
    return senha;
}

} // namespace fw
