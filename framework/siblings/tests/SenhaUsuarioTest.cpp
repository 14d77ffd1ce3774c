/*
 * Checks password hashing, verification, random generation and the strength rule without a
 * database. Hashes are made and then verified against right, wrong and malformed inputs, while
 * generated passwords are passed through the strength rule they must satisfy. The hashing cost is
 * a setting shared by the whole process, so the test that changes it puts the least cost back.
 */
#include "framework/siblings/SenhaUsuario.h"

#include "framework/base/Texto.h"

#include <gtest/gtest.h>

#include <set>

namespace fw {
namespace {

TEST(SenhaUsuarioTest, HashArgon2idConfereSoComASenhaCerta) {
    const std::string hash = GerarHashSenha("correta horse");
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("correta"), std::string::npos);
    EXPECT_TRUE(ConferirSenha("correta horse", hash));
    // Near misses: nothing, a prefix, a trailing space and a different capital. None may be
    // trimmed or folded into a match.
    for (const char* errada : {"", "correta", "correta horse ", "Correta horse"})
        EXPECT_FALSE(ConferirSenha(errada, hash)) << errada;
    // A new salt each time.
    EXPECT_NE(GerarHashSenha("correta horse"), hash);
}

// The test programs hash at the least cost; the program's is libsodium's interactive one, and a hash of
// either cost is checked by the cost its text carries.
TEST(SenhaUsuarioTest, CustoDoProgramaNoTextoEConferidoEmQualquerCusto) {
    struct Caso {
        CustoHashSenha custo;
        const char* parametros;
    };
    // In the Argon2 text m is memory in KiB, t the passes and p the lanes, so 65536 is 64 MiB.
    const Caso casos[] = {{CustoHashSenha::Login, "$m=65536,t=2,p=1$"},
                          {CustoHashSenha::Minimo, "$m=8,t=1,p=1$"}};
    for (const auto& c : casos) {
        DefinirCustoHashSenha(c.custo);
        const std::string hash = GerarHashSenha("correta horse");
        // Lowered before verifying, so a hash made at the login cost passes only if the check
        // reads the cost from the text. It also leaves the least cost set for the tests that
        // follow.
        DefinirCustoHashSenha(CustoHashSenha::Minimo);
        EXPECT_NE(hash.find(c.parametros), std::string::npos) << hash;
        EXPECT_TRUE(ConferirSenha("correta horse", hash)) << hash;
        EXPECT_FALSE(ConferirSenha("correta horsE", hash)) << hash;
    }
}

TEST(SenhaUsuarioTest, TextoForaDoFormatoNuncaConfere) {
    const std::string bom = GerarHashSenha("s");
    // Besides empty and plain text, the list spoils a good hash by cutting its end, changing its
    // variant and appending to it. "$argon2id$" has 10 characters, so substr(10) keeps what
    // follows the prefix.
    const std::string casos[] = {
        "",
        "s",
        bom.substr(0, bom.size() - 4),
        "$argon2i$" + bom.substr(10),
        "pbkdf2_sha256$1000$c2FsdA==$aGFzaA==",
        bom + "$extra",
        bom + std::string(200, 'A'),
    };
    for (const auto& c : casos)
        EXPECT_FALSE(ConferirSenha("s", c)) << c;
}

TEST(SenhaUsuarioTest, SenhaAleatoriaSemCaracteresAmbiguos) {
    std::set<std::string> vistas;
    for (int i = 0; i < 50; ++i) {
        const std::string s = GerarSenhaAleatoria();
        ASSERT_EQ(s.size(), 16u);
        EXPECT_EQ(s.find_first_of("0O1lI"), std::string::npos) << s;
        // Cleaning to letters and digits changes nothing, so the password holds no other
        // characters.
        EXPECT_EQ(LimparStrToAlphaNumeric(s), s);
        vistas.insert(s);
    }
    // A set drops duplicates, so 50 entries mean that no draw repeated.
    EXPECT_EQ(vistas.size(), 50u);
    EXPECT_EQ(GerarSenhaAleatoria(40).size(), 40u);
}

TEST(SenhaUsuarioTest, SenhaFracaRecusadaDizendoARegra) {
    struct Caso {
        std::string senha, motivo; // empty: accepted
    };
    // Each refused entry is meant to break one rule. "çãõéíóú12" has 9 characters but 16 bytes in
    // UTF-8, so counting bytes would let it through. "JoaquimSilva" shows that case is ignored
    // against the login, while one added digit makes it acceptable. "minha senha longa" passes
    // with lower-case letters and spaces alone.
    const Caso casos[] = {
        {"Curta1!", "menos de 10 caracteres"},
        {"çãõéíóú12", "menos de 10 caracteres"}, // nine characters, more bytes
        {"JoaquimSilva", "o próprio login"},
        {"abcdefghijkl", "um tipo só"},
        {"ABCDEFGHIJKL", "um tipo só"},
        {"123456789012", "um tipo só"},
        {"!@#$%^&*()_+", "um tipo só"},
        {"Password123", "senha comum"},
        {"SENHA12345", "senha comum"},
        {"minha senha longa", ""},
        {"cavalo9bateria", ""},
        {"joaquimsilva1", ""},
    };
    for (const auto& c : casos) {
        const auto recusa = ConferirForcaSenha("joaquimsilva", c.senha);
        if (c.motivo.empty()) {
            EXPECT_EQ(recusa, "") << c.senha;
            continue;
        }
        EXPECT_NE(recusa.find(c.motivo), std::string::npos) << c.senha << ": " << recusa;
        // A refusal also spells out the general rule, whichever part was broken.
        EXPECT_NE(recusa.find("ao menos 10 caracteres, ser diferente do login"), std::string::npos) << recusa;
    }
}

// The first start and the demonstration give their users generated passwords, which must pass the rule.
TEST(SenhaUsuarioTest, SenhaAleatoriaSempreSegueARegra) {
    // Uses the minimum length, where a draw made of a single kind of character is likeliest, and
    // repeats it to give such a draw a chance to show.
    for (int i = 0; i < 200; ++i) {
        const auto senha = GerarSenhaAleatoria(kTamanhoMinimoSenha);
        EXPECT_EQ(ConferirForcaSenha("admin", senha), "") << senha;
    }
}

} // namespace
} // namespace fw
