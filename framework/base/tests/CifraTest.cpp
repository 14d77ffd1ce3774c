#include "framework/base/Cifra.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

const ChaveCifra& Chave() {
    static const ChaveCifra chave = ChaveDeTexto("segredo de teste da configuração");
    return chave;
}

std::string MensagemDeFalha(std::string_view cifrado, const ChaveCifra& chave) {
    try {
        Decifrar(cifrado, chave);
    } catch (const ENError& e) {
        return e.what();
    }
    return "decifrou";
}

TEST(CifraTest, IdaEVolta) {
    for (const auto& texto : {std::string(), std::string("senha do banco"), std::string("ação € 日本"),
                              std::string("com\0nulo", 8), std::string(10000, 'x')}) {
        const auto cifrado = Cifrar(texto, Chave());
        EXPECT_EQ(Base64Decode(cifrado).size(), 12 + texto.size() + 16);
        EXPECT_EQ(Decifrar(cifrado, Chave()), texto);
    }
}

TEST(CifraTest, MesmoTextoCifraDiferente) {
    const auto a = Cifrar("mesmo texto", Chave());
    const auto b = Cifrar("mesmo texto", Chave());
    EXPECT_NE(a, b);
    EXPECT_NE(Base64Decode(a), Base64Decode(b));
}

TEST(CifraTest, ChaveErradaOuTextoAlteradoFalham) {
    const auto cifrado = Cifrar("texto", Chave());
    const auto esperado = MensagemDeFalha("", Chave());
    EXPECT_NE(esperado, "decifrou");
    EXPECT_EQ(MensagemDeFalha(cifrado, ChaveDeTexto("outro segredo")), esperado);

    // Every single changed byte, in nonce, ciphertext or tag, is caught.
    const auto bytes = Base64Decode(cifrado);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto alterado = bytes;
        alterado[i] ^= 0x01;
        EXPECT_EQ(MensagemDeFalha(Base64Encode(std::span<const std::uint8_t>(alterado)), Chave()), esperado)
            << i;
    }
    auto curto = bytes;
    curto.pop_back();
    for (const auto& ruim : {Base64Encode(std::span<const std::uint8_t>(curto)), std::string("@@@"),
                             cifrado + "AAAA", std::string("AAAA")})
        EXPECT_EQ(MensagemDeFalha(ruim, Chave()), esperado) << ruim;
}

TEST(CifraTest, ChaveDeTexto) {
    const auto chave = ChaveDeTexto("abc");
    const auto hex = [](const ChaveCifra& c) {
        std::string s;
        for (auto b : c)
            s += fmt::format("{:02x}", b);
        return s;
    };
    EXPECT_EQ(hex(chave), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(ChaveDeTexto("abd"), chave);
    EXPECT_THROW(ChaveDeTexto(""), ENError);
}

} // namespace
} // namespace fw
