/*
 * Checks URL assembly and URL parsing by comparing results with literal expected text.
 * TnUrlBuilder takes a base, then segments and parameters through chained calls, and the finished
 * text is read with Url(). Two further tests cover the segments and bases that must raise ENError.
 * The last ones feed whole URLs to UrlParaMensagem, which shortens them for messages, and to
 * AnalisarUrl, which splits them into parts.
 */
#include "framework/net/TnUrlBuilder.h"

#include "framework/base/Erros.h"
#include "framework/net/UrlHttp.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Encoding works on UTF-8 bytes, so "ã" is expected as %C3%A3, and a space as %20, never "+".
// Repeated parameter names are kept in order, and an empty value still prints its "=".
TEST(TnUrlBuilderTest, CodificaCadaPeca) {
    const struct {
        std::string base;
        std::vector<std::string> segmentos;
        ParametrosUrl parametros;
        std::string esperado;
    } casos[] = {
        {"https://api.banco.com.br/v1",
         {"contas", "0001-2"},
         {},
         "https://api.banco.com.br/v1/contas/0001-2"},
        {"https://api.banco.com.br/v1/", {"contas"}, {}, "https://api.banco.com.br/v1/contas"},
        {"http://h:8080", {"a"}, {}, "http://h:8080/a"},
        // A value cannot add a segment, a parameter or a fragment.
        {"http://h/api", {"a b/c", "x?y#z"}, {}, "http://h/api/a%20b%2Fc/x%3Fy%23z"},
        {"http://h/api", {"..a", "~_.-"}, {}, "http://h/api/..a/~_.-"},
        {"http://h",
         {"extrato"},
         {{"q", "x&y=z"}, {"data", "2024-01-31"}},
         "http://h/extrato?q=x%26y%3Dz&data=2024-01-31"},
        {"http://h",
         {},
         {{"nome", "João da Silva+Filhos 100%"}},
         "http://h?nome=Jo%C3%A3o%20da%20Silva%2BFilhos%20100%25"},
        {"http://h", {}, {{"a b", ""}, {"a b", "2"}}, "http://h?a%20b=&a%20b=2"},
        // The base's own query stays first.
        {"http://h/api?versao=2", {"itens"}, {{"p", "1"}}, "http://h/api/itens?versao=2&p=1"},
        {"http://h/api?", {}, {{"p", "1"}}, "http://h/api?p=1"},
        {"http://h/api", {"ação"}, {}, "http://h/api/a%C3%A7%C3%A3o"},
    };
    for (const auto& c : casos) {
        TnUrlBuilder url(c.base);
        url.Segmentos(c.segmentos).Parametros(c.parametros);
        EXPECT_EQ(url.Url(), c.esperado) << c.base;
    }
}

TEST(TnUrlBuilderTest, RecusaSegmentosQueMudamORecurso) {
    // One builder serves all three refusals, so the final comparison also proves that a throwing
    // Segmento leaves the URL as it was.
    TnUrlBuilder url("http://h/api/contas");
    for (const std::string s : {"", ".", ".."})
        EXPECT_THROW(url.Segmento(s), ENError) << s;
    EXPECT_EQ(url.Url(), "http://h/api/contas");
}

TEST(TnUrlBuilderTest, RecusaBaseInvalida) {
    for (const std::string base :
         {"", "h/api", "ftp://h/x", "http://", "http://h:0", "http://h:abc", "http://h/a#b", "http://h/a\nb"})
        EXPECT_THROW(TnUrlBuilder{base}, ENError) << base;
}

TEST(UrlHttpTest, UrlParaMensagemSemCredenciaisNemConsulta) {
    const struct {
        std::string url;
        std::string esperado;
    } casos[] = {
        {"https://u:p@h:8443/a/b?token=1#f", "https://h:8443/a/b"},
        {"https://u:p@ss@h/a", "https://h/a"},
        {"http://h/a?x=1@2", "http://h/a"},
        {"http://h/a@b/c", "http://h/a@b/c"},
        {"http://h", "http://h"},
        {"sem esquema?senha=1", "sem esquema"},
        {"http://h/a\r\nb", "http://h/a??b"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(UrlParaMensagem(c.url), c.esperado) << c.url;
}

TEST(UrlHttpTest, AnalisarUrl) {
    // The host loses its brackets, the password is decoded (%40 to "@"), the target is encoded and
    // the fragment is dropped.
    const auto a = AnalisarUrl("HTTPS://fulano:s%40nha@[::1]:8443/a b/ç?x=1#frag");
    EXPECT_TRUE(a.https);
    EXPECT_EQ(a.host, "::1");
    EXPECT_EQ(a.porta, 8443);
    EXPECT_EQ(a.alvo, "/a%20b/%C3%A7?x=1");
    EXPECT_EQ(a.usuario, "fulano");
    EXPECT_EQ(a.senha, "s@nha");

    // With no path, the target still starts with "/".
    const auto b = AnalisarUrl("http://h?x=1");
    EXPECT_FALSE(b.https);
    EXPECT_EQ(b.porta, 80);
    EXPECT_EQ(b.alvo, "/?x=1");
    EXPECT_EQ(AnalisarUrl("https://h").porta, 443);
}

} // namespace
} // namespace fw
