/*
 * Checks how the web server picks and sends the files of a built client: which stored variant
 * answers an Accept-Encoding, which cache rule goes with it, which paths are refused and which
 * security headers go out. Each test gets a small client written to a temporary folder. Two tests
 * call AcharArquivoEstatico on that folder directly; the other two start a server on it and read
 * the raw answers through GetCru. The variants hold short marker texts instead of compressed data,
 * so the body alone tells which file was sent.
 */
#include "framework/web/ArquivosEstaticos.h"
#include "framework/web/ServidorWeb.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fw::web {
namespace {

constexpr std::string_view kImutavel = "public, max-age=31536000, immutable";

// A GET on a socket of its own, the answer's bytes as they came: no HTTP library that would decompress
// the body or add its own Accept-Encoding.
struct RespostaCrua {
    // Stays 0 when no complete head arrived, which no test expects, so a broken answer fails the
    // status check.
    int status = 0;
    // The tests read it with operator[], so a header that was not sent compares as an empty
    // string; that is why the answers they hold are not const.
    std::map<std::string, std::string> cabecalhos; // names in lower case
    std::string corpo;
};

// An empty aceita leaves the Accept-Encoding header out altogether instead of sending it empty.
// The checks inside are EXPECT, since gtest's ASSERT macros only work in functions returning void.
RespostaCrua GetCru(int porta, const std::string& caminho, const std::string& aceita) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    const auto pedido = "GET " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                        (aceita.empty() ? "" : "Accept-Encoding: " + aceita + "\r\n") +
                        "Connection: close\r\n\r\n";
    EXPECT_EQ(::send(s, pedido.data(), pedido.size(), 0), static_cast<ssize_t>(pedido.size()));
    std::string bruto;
    char bloco[4096];
    // The loop ends when recv returns 0, which relies on the "Connection: close" sent above: on a
    // connection kept alive it would go on waiting for more bytes. Content-Length is not
    // consulted.
    for (ssize_t n; (n = ::recv(s, bloco, sizeof bloco, 0)) > 0;)
        bruto.append(bloco, static_cast<std::size_t>(n));
    ::close(s);
    RespostaCrua r;
    const auto fimCabecalho = bruto.find("\r\n\r\n");
    if (fimCabecalho == std::string::npos) return r;
    r.corpo = bruto.substr(fimCabecalho + 4);
    std::size_t inicio = bruto.find("\r\n") + 2;
    // In "HTTP/1.1 200 OK" the version and its space take positions 0 to 8, so the three digits of
    // the status start at 9.
    r.status = std::stoi(bruto.substr(9, 3));
    // The last header's line break is the one found at fimCabecalho, so after that line inicio
    // becomes fimCabecalho + 2 and the loop stops before the body.
    while (inicio < fimCabecalho) {
        const auto fim = bruto.find("\r\n", inicio);
        const auto linha = bruto.substr(inicio, fim - inicio);
        const auto doisPontos = linha.find(':');
        auto nome = linha.substr(0, doisPontos);
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char may hold.
        std::transform(nome.begin(), nome.end(), nome.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        r.cabecalhos[nome] = linha.substr(linha.find_first_not_of(' ', doisPontos + 1));
        inicio = fim + 2;
    }
    return r;
}

// A built client: index.html with its brotli variant, a hashed script with both, a style with none.
class ArquivosEstaticosTest : public ::testing::Test {
protected:
    ArquivosEstaticosTest() {
        pasta_.Criar("index.html", "<html>inicio</html>");
        pasta_.Criar("index.html.br", "BR-INDEX");
        pasta_.Criar("assets/app-1a2b.js", "console.log(1)");
        pasta_.Criar("assets/app-1a2b.js.br", "BR-JS");
        pasta_.Criar("assets/app-1a2b.js.gz", "GZ-JS");
        pasta_.Criar("assets/estilo-9f.css", "body{}");
        pasta_.Criar(".segredo", "x");
    }
    teste::PastaTemporaria pasta_;
};

TEST_F(ArquivosEstaticosTest, EscolheAVarianteQueONavegadorAceitaEOCacheDoArquivo) {
    struct Caso {
        std::string caminho;
        std::string aceita;
        std::string arquivo;
        std::string codificacao;
        std::string_view cache;
        bool variantes;
    };
    // index.html has no .gz, so "gzip" gets the plain file; "br;q=0" rules brotli out although the
    // .br exists; "BR" matches without regard to case. The last field tells whether the file has
    // variants at all, so it stays true when the plain one is chosen.
    const Caso casos[] = {
        {"/", "gzip, deflate, br", "index.html.br", "br", "no-store", true},
        {"/index.html", "gzip", "index.html", "", "no-store", true},
        {"/assets/app-1a2b.js", "gzip, deflate, br, zstd", "assets/app-1a2b.js.br", "br", kImutavel, true},
        {"/assets/app-1a2b.js", "gzip;q=1.0, br;q=0", "assets/app-1a2b.js.gz", "gzip", kImutavel, true},
        {"/assets/app-1a2b.js", "BR", "assets/app-1a2b.js.br", "br", kImutavel, true},
        {"/assets/app-1a2b.js", "", "assets/app-1a2b.js", "", kImutavel, true},
        {"/assets/app-1a2b.js", "identity", "assets/app-1a2b.js", "", kImutavel, true},
        {"/assets/estilo-9f.css", "gzip, br", "assets/estilo-9f.css", "", kImutavel, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho + " | " + c.aceita);
        const auto a = AcharArquivoEstatico(pasta_.Caminho(), c.caminho, c.aceita);
        // ASSERT rather than EXPECT, because the lines below dereference the result.
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->caminho, pasta_.Caminho() / c.arquivo);
        EXPECT_EQ(a->codificacao, c.codificacao);
        EXPECT_EQ(a->cacheControl, c.cache);
        EXPECT_EQ(a->temVariantes, c.variantes);
    }
    EXPECT_EQ(AcharArquivoEstatico(pasta_.Caminho(), "/index.html", "")->tipoConteudo,
              "text/html; charset=utf-8");
    EXPECT_EQ(AcharArquivoEstatico(pasta_.Caminho(), "/assets/app-1a2b.js", "")->tipoConteudo,
              "text/javascript; charset=utf-8");
}

TEST_F(ArquivosEstaticosTest, CaminhoForaDaPastaOuQueNaoEArquivoNaoServe) {
    teste::PastaTemporaria vizinha;
    vizinha.Criar("fora.txt", "fora");
    // When both temporary folders share a parent, this path leads to a file that exists, so it
    // must be refused for leaving the folder and not merely for being absent.
    const auto relativoVizinha = "/../" + vizinha.Caminho().filename().string() + "/fora.txt";
    // Other cases also name things that exist: .segredo is refused although the fixture creates
    // it, and /assets is a folder, not a file. "index.html" fails for lack of the leading slash.
    for (const std::string& caminho :
         {relativoVizinha, std::string("/assets/../../etc/passwd"), std::string("/.segredo"),
          std::string("/assets"), std::string("/assets/"), std::string("//etc/passwd"),
          std::string("/assets\\..\\index.html"), std::string("/nada.js"), std::string("index.html"),
          std::string("/a/./index.html")}) {
        SCOPED_TRACE(caminho);
        EXPECT_FALSE(AcharArquivoEstatico(pasta_.Caminho(), caminho, "br").has_value());
    }
}

TEST_F(ArquivosEstaticosTest, OServidorMandaOArquivoComoGuardadoSemComprimirDeNovo) {
    teste::ServidorWebTeste servidor(OpcoesServidorWeb{.pastaCliente = pasta_.Caminho()});
    struct Caso {
        std::string caminho;
        std::string aceita;
        int status;
        std::string corpo;
        std::string codificacao;
        std::string cache;
    };
    const Caso casos[] = {
        {"/", "gzip, br", 200, "BR-INDEX", "br", "no-store"},
        {"/assets/app-1a2b.js", "gzip", 200, "GZ-JS", "gzip", std::string(kImutavel)},
        // A plain text file the library would compress by itself goes as it is.
        {"/index.html", "gzip", 200, "<html>inicio</html>", "", "no-store"},
        {"/assets/estilo-9f.css", "gzip, br", 200, "body{}", "", std::string(kImutavel)},
        {"/.segredo", "", 404, "", "", "no-store"},
        {"/nada.js", "", 404, "", "", "no-store"},
        {"/assets/../../etc/passwd", "", 404, "", "", "no-store"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        auto r = GetCru(servidor.Porta(), c.caminho, c.aceita);
        EXPECT_EQ(r.status, c.status);
        // The text of a 404 is not compared; its row still requires no Content-Encoding and a
        // no-store cache.
        if (c.status == 200) {
            EXPECT_EQ(r.corpo, c.corpo);
        }
        EXPECT_EQ(r.cabecalhos["content-encoding"], c.codificacao);
        EXPECT_EQ(r.cabecalhos["cache-control"], c.cache);
    }
    // The API keeps its own answers.
    auto api = GetCru(servidor.Porta(), "/api/session", "");
    EXPECT_EQ(api.status, 401);
    EXPECT_NE(api.cabecalhos["content-type"].find("application/json"), std::string::npos);
}

// The client's pages are never framed and run only the client's own scripts: a policy the built client
// keeps (no inline script), sent with every file of it; the API's answers are never framed either.
TEST_F(ArquivosEstaticosTest, PaginasDoClienteNaoSaoEmolduradasNemRodamScriptEmbutido) {
    teste::ServidorWebTeste servidor(OpcoesServidorWeb{.pastaCliente = pasta_.Caminho()});
    for (const std::string caminho : {"/", "/index.html", "/assets/app-1a2b.js", "/assets/estilo-9f.css"}) {
        SCOPED_TRACE(caminho);
        auto r = GetCru(servidor.Porta(), caminho, "");
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.cabecalhos["x-frame-options"], "DENY");
        EXPECT_EQ(r.cabecalhos["x-content-type-options"], "nosniff");
        const auto politica = r.cabecalhos["content-security-policy"];
        EXPECT_NE(politica.find("frame-ancestors 'none'"), std::string::npos) << politica;
        // The semicolon is part of the check: it makes 'self' the last source of the directive, so
        // "script-src 'self' 'unsafe-inline';" would not match. The default-src check below has
        // none and would accept further sources.
        EXPECT_NE(politica.find("script-src 'self';"), std::string::npos) << politica;
        EXPECT_NE(politica.find("default-src 'self'"), std::string::npos) << politica;
        EXPECT_EQ(politica.find("unsafe-eval"), std::string::npos) << politica;
    }
    // The header is required on a refused call too: this request carries no session.
    EXPECT_EQ(GetCru(servidor.Porta(), "/api/session", "").cabecalhos["x-frame-options"], "DENY");
}

} // namespace
} // namespace fw::web
