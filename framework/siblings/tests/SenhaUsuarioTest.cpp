#include "framework/siblings/SenhaUsuario.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <gtest/gtest.h>

#include <set>

namespace fw {
namespace {

TEST(SenhaUsuarioTest, HashConfereSoComASenhaCerta) {
    const std::string hash = GerarHashSenha("correta horse", 1000);
    const auto partes = StrToStrArray(hash, "$");
    ASSERT_EQ(partes.size(), 4u) << hash;
    EXPECT_EQ(partes[0], "pbkdf2_sha256");
    EXPECT_EQ(partes[1], "1000");
    EXPECT_TRUE(ConferirSenha("correta horse", hash));
    for (const char* errada : {"", "correta", "correta horse ", "Correta horse"})
        EXPECT_FALSE(ConferirSenha(errada, hash)) << errada;
    // A new salt each time.
    EXPECT_NE(GerarHashSenha("correta horse", 1000), hash);
}

TEST(SenhaUsuarioTest, PadraoUsaCemMilIteracoes) {
    const std::string hash = GerarHashSenha("x");
    EXPECT_EQ(StrToStrArray(hash, "$")[1], "100000");
    EXPECT_TRUE(ConferirSenha("x", hash));
}

TEST(SenhaUsuarioTest, TextoForaDoFormatoNuncaConfere) {
    const std::string bom = GerarHashSenha("s", 1000);
    const auto p = StrToStrArray(bom, "$");
    const std::string casos[] = {
        "",
        "s",
        "pbkdf2_sha256$1000$" + p[2],
        "md5$1000$" + p[2] + "$" + p[3],
        "pbkdf2_sha256$mil$" + p[2] + "$" + p[3],
        "pbkdf2_sha256$0$" + p[2] + "$" + p[3],
        "pbkdf2_sha256$999999999$" + p[2] + "$" + p[3],
        "pbkdf2_sha256$1000$!!!$" + p[3],
        "pbkdf2_sha256$1000$$" + p[3],
        "pbkdf2_sha256$1000$" + p[2] + "$",
        bom + "$extra",
    };
    for (const auto& c : casos)
        EXPECT_FALSE(ConferirSenha("s", c)) << c;
    EXPECT_THROW(GerarHashSenha("s", 0), ENError);
}

TEST(SenhaUsuarioTest, SenhaAleatoriaSemCaracteresAmbiguos) {
    std::set<std::string> vistas;
    for (int i = 0; i < 50; ++i) {
        const std::string s = GerarSenhaAleatoria();
        ASSERT_EQ(s.size(), 16u);
        EXPECT_EQ(s.find_first_of("0O1lI"), std::string::npos) << s;
        EXPECT_EQ(LimparStrToAlphaNumeric(s), s);
        vistas.insert(s);
    }
    EXPECT_EQ(vistas.size(), 50u);
    EXPECT_EQ(GerarSenhaAleatoria(40).size(), 40u);
}

} // namespace
} // namespace fw
