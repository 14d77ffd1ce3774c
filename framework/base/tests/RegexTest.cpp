#include "framework/base/Regex.h"

#include "framework/base/Erros.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Grupos = std::vector<std::optional<std::string>>;

TEST(RegexTest, GruposDaPrimeiraOcorrencia) {
    const Regex data(R"((\d{2})/(\d{2})/(\d{4}))");
    const auto o = data.Primeira("vence em 31/01/2024 ou 28/02/2024");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->inicio, 9U);
    EXPECT_EQ(o->fim, 19U);
    EXPECT_EQ(o->grupos, (Grupos{"31/01/2024", "31", "01", "2024"}));
    EXPECT_FALSE(data.Primeira("sem data"));

    // A group that took no part stays empty, apart from one that matched nothing.
    const auto alternativa = Regex("(a)|(b)()").Primeira("b");
    ASSERT_TRUE(alternativa);
    EXPECT_EQ(alternativa->grupos, (Grupos{"b", std::nullopt, "b", ""}));
}

TEST(RegexTest, GruposNomeados) {
    const auto o = Regex(R"((?<dia>\d{2})/(?<mes>\d{2})(?:/(?<ano>\d{4}))?)").Primeira("dia 05/11");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->nomeados.at("dia"), "05");
    EXPECT_EQ(o->nomeados.at("mes"), "11");
    EXPECT_EQ(o->nomeados.at("ano"), std::nullopt);
    EXPECT_EQ(o->grupos[1], "05");
}

TEST(RegexTest, Opcoes) {
    const struct {
        std::string padrao;
        OpcaoRegex opcoes;
        std::string texto;
        bool casa;
    } casos[] = {
        {"AÇÃO", OpcaoRegex::Nenhuma, "ação", false},
        {"AÇÃO", OpcaoRegex::IgnorarCaixa, "ação", true},
        {"^b$", OpcaoRegex::Nenhuma, "a\nb\nc", false},
        {"^b$", OpcaoRegex::Multilinha, "a\nb\nc", true},
        {"a.b", OpcaoRegex::Nenhuma, "a\nb", false},
        {"a.b", OpcaoRegex::PontoTudo, "a\nb", true},
        {"a b # comentário", OpcaoRegex::Nenhuma, "ab", false},
        {"a b # comentário", OpcaoRegex::Estendido, "ab", true},
        {"^B.C$", OpcaoRegex::IgnorarCaixa | OpcaoRegex::Multilinha | OpcaoRegex::PontoTudo, "a\nb\nc", true},
        // Unicode mode: letters with accents are word characters and '.' takes a whole character.
        {R"(^\w+$)", OpcaoRegex::Nenhuma, "ação", true},
        {"^.$", OpcaoRegex::Nenhuma, "€", true},
        // Invalid UTF-8 in the text never matches but does not stop the search.
        {"b", OpcaoRegex::Nenhuma,
         "a\xFF"
         "b",
         true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Regex(c.padrao, c.opcoes).Casa(c.texto), c.casa) << c.padrao << " / " << c.texto;
}

TEST(RegexTest, LookBehind) {
    const auto todas = Regex(R"((?<=R\$ )\d+)").Todas("Total R$ 150, taxa 20 e R$ 7");
    ASSERT_EQ(todas.size(), 2U);
    EXPECT_EQ(todas[0].grupos[0], "150");
    EXPECT_EQ(todas[1].grupos[0], "7");
}

TEST(RegexTest, TodasEContar) {
    const Regex numeros(R"(\d+)");
    const auto todas = numeros.Todas("1 22 333");
    ASSERT_EQ(todas.size(), 3U);
    EXPECT_EQ(todas[2].inicio, 5U);
    EXPECT_EQ(todas[2].fim, 8U);
    EXPECT_EQ(numeros.ContarOcorrencias("1 22 333"), 3U);
    EXPECT_EQ(numeros.ContarOcorrencias(""), 0U);

    // Empty matches advance one whole character, never into the middle of one.
    const struct {
        std::string padrao, texto;
        std::size_t quantas;
    } vazias[] = {{"x*", "ab", 3}, {"x*", "çé", 3}, {"x*", "", 1}, {"a*", "baa", 3}};
    for (const auto& c : vazias)
        EXPECT_EQ(Regex(c.padrao).ContarOcorrencias(c.texto), c.quantas) << c.padrao << " / " << c.texto;
    for (const auto& o : Regex("x*").Todas("çé"))
        EXPECT_TRUE(o.inicio == 0 || o.inicio == 2 || o.inicio == 4) << o.inicio;
}

TEST(RegexTest, Substituir) {
    const struct {
        std::string padrao, texto, substituto;
        bool todas;
        std::string esperado;
    } casos[] = {
        {R"((\d+)-(\d+))", "10-20 e 30-40", "$2-$1", true, "20-10 e 40-30"},
        {R"((\d+)-(\d+))", "10-20 e 30-40", "$2-$1", false, "20-10 e 30-40"},
        {R"((?<nome>\w+)@)", "joão@x", "${nome} em ", true, "joão em x"},
        {"(a)|b", "ab", "[$1]", true, "[a][]"},
        {"x", "abc", "y", true, "abc"},
        {R"(\.)", "1.234.567", "", true, "1234567"},
        {"a", std::string(300, 'a'), "$$$$", true, std::string(600, '$')},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Regex(c.padrao).Substituir(c.texto, c.substituto, c.todas), c.esperado) << c.padrao;
    EXPECT_THROW(Regex("(a)").Substituir("a", "$2"), ENError);
}

TEST(RegexTest, PadraoCatastroficoFalhaEmVezDeTravar) {
    const Regex catastrofico("(a+)+$");
    const std::string texto = std::string(52, 'a') + "!";
    EXPECT_THROW(catastrofico.Casa(texto), ENError);
    EXPECT_THROW(catastrofico.Todas(texto), ENError);
    EXPECT_THROW(catastrofico.Substituir(texto, "x"), ENError);
    EXPECT_TRUE(catastrofico.Casa("aaaa"));
}

TEST(RegexTest, PadraoInvalido) {
    for (const char* padrao : {"(abc", "[z-a]", "a{2,1}", "(?<=a+)b", "\xFF"}) {
        try {
            Regex r(padrao);
            ADD_FAILURE() << "aceito: " << padrao;
        } catch (const ENError& e) {
            EXPECT_NE(std::string(e.what()).find("posição"), std::string::npos) << e.what();
        }
    }
}

TEST(RegexTest, EscaparEMover) {
    const std::string literal = "R$ 1.000,00 (total) [a-z]* ^x|y";
    Regex exato(EscaparRegex(literal));
    EXPECT_TRUE(exato.Casa("valor: " + literal));
    EXPECT_FALSE(exato.Casa("R$ 1a000,00 (total) [a-z]* ^x|y"));

    Regex movido(std::move(exato));
    EXPECT_TRUE(movido.Casa(literal));
    Regex outro("x");
    outro = std::move(movido);
    EXPECT_TRUE(outro.Casa(literal));
}

} // namespace
} // namespace fw
