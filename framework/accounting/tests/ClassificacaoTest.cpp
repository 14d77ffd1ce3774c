#include "framework/accounting/Classificacao.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fw {
namespace {

TEST(Classificacao, ValidarMascaraPlanoContas) {
    struct Caso {
        std::string mascara;
        bool valida;
        std::string trechoDoErro;
    };
    // A mask may have up to 30 characters: "9." with 28 nines passes, with 29 it is refused.
    // Positions in the messages count from 1, so the X of "9.9.X9" is at 5. "9,9" is reported by
    // position and not as a bad beginning, which fixes the precedence of the two messages.
    const std::vector<Caso> casos{
        {"9.9", true, ""},
        {"9.9.9.99", true, ""},
        {"9.99.999.9999", true, ""},
        {"9." + std::string(28, '9'), true, ""}, // exactly 30 characters
        {"", false, "vazia"},
        {"9." + std::string(29, '9'), false, "31 caracteres"},
        {"9", false, "começar"},
        {"99.9", false, "começar"},
        {".9.9", false, "começar"},
        {"9.9.", false, "terminar"},
        {"9.", false, "terminar"},
        {"9..99", false, "nível vazio"},
        {"9.9.X9", false, "posição 5"},
        {"9.8", false, "posição 3"},
        {"9,9", false, "posição 2"},
        {"9.9 ", false, "posição 4"},
    };
    for (const auto& c : casos) {
        std::string erro;
        EXPECT_EQ(ValidarMascaraPlanoContas(c.mascara, &erro), c.valida) << c.mascara;
        if (c.valida) {
            // A valid mask must leave the error text empty.
            EXPECT_TRUE(erro.empty()) << c.mascara;
        } else {
            EXPECT_NE(erro.find(c.trechoDoErro), std::string::npos) << c.mascara << ": " << erro;
        }
    }
    EXPECT_FALSE(ValidarMascaraPlanoContas("9..9")); // the reason is optional
}

TEST(Classificacao, NiveisELarguras) {
    struct Caso {
        std::string texto;
        int niveis;
        std::vector<int> larguras;
    };
    // Only the dots separate levels, so masks and classifications are measured the same way; the
    // empty text has no level at all.
    const std::vector<Caso> casos{
        {"", 0, {}},
        {"9", 1, {1}},
        {"9.9.9.99", 4, {1, 1, 1, 2}},
        {"9.99.999.9999", 4, {1, 2, 3, 4}},
        {"1.1.1.01", 4, {1, 1, 1, 2}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(QtdNiveis(c.texto), c.niveis) << c.texto;
        EXPECT_EQ(NivelClassificacao(c.texto), c.niveis) << c.texto;
        EXPECT_EQ(LargurasNiveis(c.texto), c.larguras) << c.texto;
    }
}

TEST(Classificacao, FormatarClassificacao) {
    struct Caso {
        std::string mascara;
        std::string texto;
        std::string esperado;
    };
    // With widths 1, 1, 1 and 2, the digits 1111 are cut into 1, 1, 1 and a last 1 padded to 01.
    // Dotted text is read level by level as numbers: 001 in a two-wide level becomes 01 because
    // the number still fits. A text that stops early stays short, which is how title accounts are
    // kept.
    const std::vector<Caso> casos{
        // plain digits are cut into the level widths
        {"9.9.9.99", "11101", "1.1.1.01"},
        {"9.99.999.9999", "1020030004", "1.02.003.0004"},
        {"9.9.9.99", "1", "1"},
        {"9.9.9.99", "111", "1.1.1"},     // title account
        {"9.9.9.99", "1111", "1.1.1.01"}, // a short last level is padded
        {"9.99.999", "123", "1.23"},
        // dotted text keeps each number and pads it
        {"9.9.9.99", "1.1.1.1", "1.1.1.01"},
        {"9.9.9.99", "1.1.1.01", "1.1.1.01"},
        {"9.99.999.9999", "1.2.3.4", "1.02.003.0004"},
        {"9.99.999", "1.1", "1.01"},
        {"9.9.9.99", "1.1", "1.1"},  // title account
        {"9.9.9.99", "1.1.", "1.1"}, // the editor's closing '.'
        {"9.9.9.99", "1.0.0.0", "1.0.0.00"},
        {"9.9.9.99", "1.1.1.001", "1.1.1.01"}, // narrower mask: the number still fits
        {"9.99.99", "2.010.01", "2.10.01"},
        {"9.9.9.99", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FormatarClassificacao(c.mascara, c.texto), c.esperado) << c.mascara << " " << c.texto;
        // The prepared mask object must give the same result as the free function.
        EXPECT_EQ(MascaraClassificacao(c.mascara).Formatar(c.texto), c.esperado)
            << c.mascara << " " << c.texto;
    }
}

TEST(Classificacao, FormatarClassificacaoRecusaOQueNaoCabe) {
    struct Caso {
        std::string mascara;
        std::string texto;
        std::string trechoDoErro;
    };
    // A number is refused when its level can't hold it, as 100 in two digits, never cut. Plain
    // digits are limited by the sum of the widths, so 111011 has one more than the 5 available. A
    // single closing '.' is accepted by the layout, but in "1.1.." the second one makes level 3
    // empty.
    const std::vector<Caso> casos{
        {"9.9.9.99", "1.1.1.100", "nível 4 tem o número 100"},
        {"9.9.9.99", "1.12.1", "nível 2"},
        {"9.9.9.99", "1.1.1.01.1", "5 níveis e a máscara só 4"},
        {"9.9.9.99", "111011", "sobram dígitos além dos 5"},
        {"9.9.9.99", "1.A.1", "posição 3"},
        {"9.9.9.99", "1-1", "posição 2"},
        {"9.9.9.99", " 1.1", "posição 1"},
        {"9.9.9.99", "1..1", "nível 2 está vazio"},
        {"9.9.9.99", ".1", "nível 1 está vazio"},
        {"9.9.9.99", "1.1..", "nível 3 está vazio"},
        {"9..99", "1.1", "nível vazio"},
        {"", "1.1", "vazia"},
    };
    // The same refusals from a mask prepared once, as the re-lay of a chart uses it.
    const std::vector<std::function<std::string(const Caso&)>> formas{
        [](const Caso& c) { return FormatarClassificacao(c.mascara, c.texto); },
        [](const Caso& c) { return MascaraClassificacao(c.mascara).Formatar(c.texto); },
    };
    for (const auto& formatar : formas)
        for (const auto& c : casos) {
            try {
                formatar(c);
                // Reached only when no exception came, so an accepted text fails the test.
                ADD_FAILURE() << "accepted " << c.texto << " with " << c.mascara;
            } catch (const EClassificacaoInvalida& e) {
                const std::string mensagem = e.what();
                EXPECT_NE(mensagem.find(c.trechoDoErro), std::string::npos) << mensagem;
                // The message must quote both the text and the mask, besides the reason.
                EXPECT_NE(mensagem.find("\"" + c.texto + "\""), std::string::npos) << mensagem;
                EXPECT_NE(mensagem.find("\"" + c.mascara + "\""), std::string::npos) << mensagem;
            }
        }
    // Handlers written for the general ENError must catch this refusal too.
    EXPECT_THROW(FormatarClassificacao("9.9", "123"), ENError);
}

TEST(Classificacao, RetirarUltimoNivel) {
    struct Caso {
        std::string classificacao;
        std::string pai;
    };
    // The last level goes together with its '.', whatever its width: "1.10" gives "1". A single
    // level gives the empty text.
    const std::vector<Caso> casos{
        {"1.1.1.01", "1.1.1"}, {"1.1.1", "1.1"}, {"1.10", "1"}, {"1", ""}, {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RetirarUltimoNivelClassificacao(c.classificacao), c.pai) << c.classificacao;

    // walking up always ends on the empty text
    std::vector<std::string> ancestrais;
    // The empty text is its own parent, so a climbing loop has to stop on it, as this one does.
    for (auto c = RetirarUltimoNivelClassificacao("2.1.03.0004"); !c.empty();
         c = RetirarUltimoNivelClassificacao(c))
        ancestrais.push_back(c);
    EXPECT_EQ(ancestrais, (std::vector<std::string>{"2.1.03", "2.1", "2"}));
}

TEST(Classificacao, EhSubordinada) {
    struct Caso {
        std::string classificacao;
        std::string pai;
        bool subordinada;
    };
    // The parent must be followed by a '.' in the child, which keeps "1.10" out of "1.1". A
    // classification isn't below itself, and an empty parent has nothing below it.
    const std::vector<Caso> casos{
        {"1.1.1", "1.1", true}, {"1.1.1.01", "1.1", true}, {"1.1", "1", true},
        {"1.10", "1.1", false}, // a mere prefix is not a parent
        {"1.1", "1.1", false},  {"1", "1.1", false},       {"2.1", "1", false},
        {"1.1", "", false},     {"", "", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EhSubordinada(c.classificacao, c.pai), c.subordinada) << c.classificacao << " / " << c.pai;
}

// Feeds the keys one at a time, each working on the text the previous one left, as an editor
// would.
std::string Digitar(std::u32string_view teclas, std::string texto, std::string_view mascara) {
    for (const char32_t tecla : teclas)
        texto = ControlarDigitoClassificacao(tecla, texto, mascara);
    return texto;
}

TEST(Classificacao, ControlarDigitoClassificacao) {
    struct Caso {
        std::u32string teclas;
        std::string inicial;
        std::string mascara;
        std::string esperado;
    };
    // Kept as a one-character string so that cases can join it to other keys.
    const std::u32string bs(1, kTeclaBackspace);
    const std::vector<Caso> casos{
        {U"11101", "", "9.9.9.99", "1.1.1.01"},
        {U"1", "", "9.9.9.99", "1."}, // a full level that the mask continues gets its '.'
        {U"1110", "", "9.9.9.99", "1.1.1.0"},
        {U"111011", "", "9.9.9.99", "1.1.1.01"}, // no room left
        {U"1020030004", "", "9.99.999.9999", "1.02.003.0004"},
        {U"1.2.3", "", "9.99.999.9999", "1.2.3"}, // no doubled '.'; padding is left to the layout
        {U"11.", "", "9.99.999", "1.1."},         // '.' closes a level early
        {U"11.2", "", "9.99.999", "1.1.2"},
        {U".", "", "9.9.9.99", ""},            // nothing to close
        {U"1110.", "", "9.9.9.99", "1.1.1.0"}, // no level after the last
        {U"1a-,", "", "9.9.9.99", "1."},       // other keys are ignored
        {U"\u00e91", "", "9.9", "1."},
        {U"1", "1.1", "9.9.9.99", "1.1.1."}, // a full level without its '.' gets one before the digit
        {bs, "1.1.1.01", "9.9.9.99", "1.1.1.0"},
        {bs, "1.1.1.0", "9.9.9.99", "1.1.1"}, // a '.' left at the end goes too
        {bs, "1.", "9.9.9.99", "1"},
        {bs, "1", "9.9.9.99", ""},
        {bs, "", "9.9.9.99", ""},
        {bs + U"5", "1.1.1.01", "9.9.9.99", "1.1.1.05"},
        {U"12.3", "", "", "12.3"}, // no mask: typed as is
        {U"12", "", "9..9", "12"},
        {U"12" + bs, "", "", "1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Digitar(c.teclas, c.inicial, c.mascara), c.esperado)
            << "\"" << c.inicial << "\" + " << c.teclas.size() << " keys, mask " << c.mascara;
    }
}

// What the editor leaves is what the field stores once laid out.
TEST(Classificacao, TextoDigitadoFormatado) {
    struct Caso {
        std::u32string teclas;
        std::string armazenado;
    };
    const std::vector<Caso> casos{
        {U"11101", "1.1.1.01"}, {U"1", "1"}, {U"11", "1.1"}, {U"1111", "1.1.1.01"}, {U"1.1.1.1", "1.1.1.01"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatarClassificacao("9.9.9.99", Digitar(c.teclas, "", "9.9.9.99")), c.armazenado)
            << c.armazenado;
}

TEST(Classificacao, GrupoEMascaraDoGrupo) {
    // All nine masks differ, so taking the wrong group's mask can't pass unnoticed.
    const std::array<std::string, 9> mascaras{"9.9.99",  "9.9.999", "9.9",      "9.99", "9.9.9",
                                              "9.9.9.9", "9.99.99", "9.9.9.99", "9.999"};
    struct Caso {
        std::string classificacao;
        char grupo;
        std::string mascara;
    };
    // The first character picks the group, so "5.1" takes the fifth mask. A text that is empty or
    // begins with anything but 1 to 9 falls back to group 1.
    const std::vector<Caso> casos{
        {"1.1.01", '1', "9.9.99"}, {"2", '2', "9.9.999"}, {"9.001", '9', "9.999"}, {"5.1", '5', "9.9.9"},
        {"", '1', "9.9.99"},       {"x", '1', "9.9.99"},  {"0.1", '1', "9.9.99"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(GrupoDaClassificacao(c.classificacao), c.grupo) << c.classificacao;
        EXPECT_EQ(MascaraDoGrupo(mascaras, c.classificacao), c.mascara) << c.classificacao;
    }
}

} // namespace
} // namespace fw
