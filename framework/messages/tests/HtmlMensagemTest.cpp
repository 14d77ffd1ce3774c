/*
 * Checks that FormatarHtmlMensagem turns one message into two forms: HTML that keeps just bold and
 * line breaks, and plain text.
 */
#include "framework/messages/HtmlMensagem.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(HtmlMensagemTest, MantemNegritoEQuebrasELimpaOResto) {
    // Other tags and comments vanish but the text between them stays, and attributes are dropped
    // even from <b>. A "<" that starts no complete tag is escaped as text. Bold is balanced: a
    // stray close is dropped, nested opens merge and an open one is closed at the end. Entities
    // are not decoded, so "&amp;" gains a second escape.
    const struct {
        std::string entrada;
        std::string html;
        std::string plano;
    } casos[] = {
        {"Conta <b>1.1</b> sem saldo", "Conta <b>1.1</b> sem saldo", "Conta 1.1 sem saldo"},
        {"Linha 1<br>Linha 2<BR/>Linha 3<br />", "Linha 1<br>Linha 2<br>Linha 3<br>",
         "Linha 1\nLinha 2\nLinha 3\n"},
        {"<B class=\"x\" onclick=\"y()\">forte</B>", "<b>forte</b>", "forte"},
        {"<script>alert('x')</script>ok", "alert(&#39;x&#39;)ok", "alert('x')ok"},
        {"<a href=\"javascript:x\">link</a><img src=x onerror=y>", "link", "link"},
        {"<!-- nota -->texto<?xml?>", "texto", "texto"},
        {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d", "a < b && c > d"},
        {"1<2 e \"x\"", "1&lt;2 e &quot;x&quot;", "1<2 e \"x\""},
        {"aberto <b>sem fim", "aberto <b>sem fim</b>", "aberto sem fim"},
        {"</b>solto<b><b>duplo</b></b>", "solto<b>duplo</b>", "soltoduplo"},
        {"<b sem fechar", "&lt;b sem fechar", "<b sem fechar"},
        {"Empresa &amp; Cia", "Empresa &amp;amp; Cia", "Empresa &amp; Cia"},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        const auto r = FormatarHtmlMensagem(c.entrada);
        EXPECT_EQ(r.html, c.html) << c.entrada;
        EXPECT_EQ(r.plano, c.plano) << c.entrada;
    }
}

} // namespace
} // namespace fw
