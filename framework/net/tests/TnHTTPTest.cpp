#include "framework/net/TnHTTP.h"

#include "framework/base/Erros.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/tests/ApoioRede.h"
#include "framework/session/TnConfig.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fw {
namespace {

using namespace std::chrono_literals;
using teste::PastaTemporaria;
using teste::RespostaFalsa;
using teste::ServidorHttpFalso;

class TnHTTPTest : public ::testing::Test {
protected:
    ServidorHttpFalso servidor;
    std::string Url(std::string_view caminho) const { return servidor.Url() + std::string(caminho); }
};

TEST_F(TnHTTPTest, CabecalhosChegamNaOrdemDada) {
    servidor.Rota("POST", "/eco", {200, "{}"});
    TnHTTP http;
    http.AdicionarCabecalho("X-Ordem", "1");
    http.AdicionarCabecalho("Accept", "application/json");
    http.AdicionarCabecalho("X-Ordem", "2");
    http.PostCustomHeader(Url("/eco"), "<nota/>",
                          {{"X-Ordem", "3"}, {"X-Lote", "77"}, {"Content-Type", "text/plain"}},
                          "application/xml");

    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.Valores("X-Ordem"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(r.Cabecalho("Accept"), "application/json");
    EXPECT_EQ(r.Cabecalho("X-Lote"), "77");
    // The type argument wins over a Content-Type among the headers, and texts go as UTF-8.
    EXPECT_EQ(r.Valores("Content-Type"), (std::vector<std::string>{"application/xml; charset=utf-8"}));
    EXPECT_EQ(r.corpo, "<nota/>");
}

TEST_F(TnHTTPTest, GetComCorpoJson) {
    servidor.Rota("GET", "/consulta", {200, R"({"total": 2})"});
    TnHTTP http;
    const auto resposta = http.GetComCorpo(Url("/consulta"), {{"cnpj", "12345678000190"}, {"pagina", 1}});

    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.metodo, "GET");
    EXPECT_EQ(nlohmann::json::parse(r.corpo), (nlohmann::json{{"cnpj", "12345678000190"}, {"pagina", 1}}));
    EXPECT_EQ(r.Cabecalho("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(resposta.corpo, R"({"total": 2})");
}

TEST_F(TnHTTPTest, CorpoJsonOuTextoPorMetodo) {
    for (const char* metodo : {"POST", "PUT", "DELETE"})
        servidor.Rota(metodo, "/recurso", {201, R"({"id": 9})", "application/json", {{"X-Pedido", "abc"}}});
    const nlohmann::json doc = {{"historico", "Pagamento de ação"}, {"valor", 10.5}};
    const struct {
        std::function<RespostaHttp(TnHTTP&, const std::string&)> chamar;
        std::string metodo;
        std::string corpo;
        std::string tipo;
    } casos[] = {
        {[&](TnHTTP& h, const std::string& u) { return h.PostJson(u, doc); }, "POST", doc.dump(),
         "application/json; charset=utf-8"},
        {[&](TnHTTP& h, const std::string& u) { return h.PutJson(u, doc); }, "PUT", doc.dump(),
         "application/json; charset=utf-8"},
        {[&](TnHTTP& h, const std::string& u) { return h.DeleteJson(u, doc); }, "DELETE", doc.dump(),
         "application/json; charset=utf-8"},
        {[](TnHTTP& h, const std::string& u) { return h.Post(u, "linha ç"); }, "POST", "linha ç",
         "text/plain; charset=utf-8"},
        {[](TnHTTP& h, const std::string& u) {
             return h.Put(u, "a=1&b=2", "application/x-www-form-urlencoded");
         },
         "PUT", "a=1&b=2", "application/x-www-form-urlencoded"},
        {[](TnHTTP& h, const std::string& u) { return h.Delete(u); }, "DELETE", "", ""},
    };
    for (const auto& c : casos) {
        TnHTTP http;
        const auto resposta = c.chamar(http, Url("/recurso"));
        const auto r = servidor.UltimaRequisicao();
        EXPECT_EQ(r.metodo, c.metodo);
        EXPECT_EQ(r.corpo, c.corpo) << c.metodo;
        EXPECT_EQ(r.Cabecalho("Content-Type"), c.tipo) << c.metodo << " " << c.corpo;
        EXPECT_EQ(resposta.status, 201);
        EXPECT_EQ(resposta.Cabecalho("x-pedido"), "abc");
        EXPECT_EQ(http.UltimaResposta().corpo, R"({"id": 9})");
    }
}

TEST_F(TnHTTPTest, UploadMultipart) {
    servidor.Rota("POST", "/upload", {200, "{}"});
    const std::string binario("PK\x03\x04\0\xff fim", 11);
    TnHTTP http;
    http.PostMultipart(Url("/upload"), {{"competencia", "2024-01"}, {"descricao", "balancete de março"}},
                       {{"arquivo", "balancete.zip", binario, "application/zip"},
                        {"extra", "nome \"com aspas\".txt", "texto", "text/plain"}});

    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.Cabecalho("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    ASSERT_EQ(r.partes.size(), 4u);
    ASSERT_NE(r.Parte("competencia"), nullptr);
    EXPECT_EQ(r.Parte("competencia")->conteudo, "2024-01");
    EXPECT_EQ(r.Parte("descricao")->conteudo, "balancete de março");
    const auto* arquivo = r.Parte("arquivo");
    ASSERT_NE(arquivo, nullptr);
    EXPECT_EQ(arquivo->nomeArquivo, "balancete.zip");
    EXPECT_EQ(arquivo->tipoConteudo, "application/zip");
    EXPECT_EQ(arquivo->conteudo, binario);
    // A quote in the file name cannot end the header parameter.
    ASSERT_NE(r.Parte("extra"), nullptr);
    EXPECT_EQ(r.Parte("extra")->nomeArquivo, "nome %22com aspas%22.txt");
}

TEST_F(TnHTTPTest, DownloadParaArquivo) {
    std::string conteudo;
    for (int i = 0; i < 200000; ++i)
        conteudo += static_cast<char>(i % 251);
    servidor.Rota("GET", "/arquivos/extrato.ofx", {200, conteudo, "application/octet-stream"});
    servidor.Rota("GET", "/arquivos/sumiu.ofx", {404, R"({"erro": "não encontrado"})"});
    PastaTemporaria pasta;
    const auto destino = pasta.Caminho() / "extrato.ofx";
    TnHTTP http;

    const auto resposta = http.Download(Url("/arquivos/extrato.ofx"), destino);
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(PastaTemporaria::Ler(destino), conteudo);

    // A failed download keeps the old file and leaves no partial one.
    const auto anterior = pasta.Criar("anterior.ofx", "versão anterior");
    try {
        http.Download(Url("/arquivos/sumiu.ofx"), anterior);
        FAIL() << "devia falhar";
    } catch (const EHttp& e) {
        EXPECT_EQ(e.Status(), 404);
        EXPECT_NE(teste::LerArquivoFalha(e).find("não encontrado"), std::string::npos);
    }
    EXPECT_EQ(PastaTemporaria::Ler(anterior), "versão anterior");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 2);
}

TEST_F(TnHTTPTest, NaoAutorizadoReconhecivel) {
    servidor.RotaNaoAutorizada("GET", "/contas");
    TnHTTP http;
    try {
        http.Get(Url("/contas?pagina=2"));
        FAIL() << "devia falhar";
    } catch (const EHttpNaoAutorizado& e) {
        EXPECT_EQ(e.Status(), 401);
        EXPECT_EQ(e.Url(), Url("/contas"));
        teste::LerArquivoFalha(e);
    }
    EXPECT_EQ(http.UltimaResposta().status, 401);
    EXPECT_EQ(http.UltimaResposta().Cabecalho("WWW-Authenticate"), "Bearer");
}

TEST_F(TnHTTPTest, StatusDeErroGravaRespostaSemSegredos) {
    servidor.Rota("POST", "/token",
                  {500,
                   R"({"access_token": "tk-98765", "eco": "recebi tk-98765 e chave-api-123", "senha": "x1"})",
                   "application/json",
                   {{"X-Debug-Authorization", "Bearer tk-98765"}}});
    TnHTTP http;
    http.AdicionarCabecalho("Authorization", "Bearer tk-98765");
    http.AdicionarSegredo("chave-api-123");
    try {
        http.Post(Url("/token?key=q1"), "grant_type=client_credentials", "application/x-www-form-urlencoded");
        FAIL() << "devia falhar";
    } catch (const EHttpNaoAutorizado&) {
        FAIL() << "500 não é 401";
    } catch (const EHttp& e) {
        const std::string texto = e.what();
        EXPECT_EQ(e.Status(), 500);
        EXPECT_EQ(e.Url(), Url("/token"));
        EXPECT_NE(texto.find("POST " + Url("/token") + " falhou: status 500"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("q1"), std::string::npos) << texto;
        const auto arquivo = teste::LerArquivoFalha(e);
        EXPECT_NE(arquivo.find("recebi *** e ***"), std::string::npos) << arquivo;
        EXPECT_NE(arquivo.find("Status: 500"), std::string::npos) << arquivo;
        for (const char* oculto : {"tk-98765", "chave-api-123", "\"x1\""})
            EXPECT_EQ(arquivo.find(oculto), std::string::npos) << oculto << "\n" << arquivo;
    }
    EXPECT_EQ(http.UltimaResposta().status, 500);
}

TEST_F(TnHTTPTest, CredenciaisDaUrlViramAutenticacaoBasica) {
    servidor.Rota("GET", "/privado", {403, R"({"erro": "sem acesso para senha-url"})"});
    const auto url =
        "http://usuario:senha-url@127.0.0.1:" + std::to_string(servidor.Porta()) + "/privado?x=1";
    TnHTTP http;
    try {
        http.Get(url);
        FAIL() << "devia falhar";
    } catch (const EHttp& e) {
        const std::string texto = e.what();
        EXPECT_EQ(e.Url(), Url("/privado"));
        for (const char* oculto : {"usuario", "senha-url", "x=1"})
            EXPECT_EQ(texto.find(oculto), std::string::npos) << oculto << ": " << texto;
        EXPECT_EQ(teste::LerArquivoFalha(e).find("senha-url"), std::string::npos);
    }
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("Authorization"), "Basic dXN1YXJpbzpzZW5oYS11cmw=");
}

TEST_F(TnHTTPTest, TempoEsgotadoViraExcecao) {
    servidor.RotaLenta("GET", "/lento", 30s);
    TnHTTP http(1s, 200ms);
    try {
        http.Get(Url("/lento"));
        FAIL() << "devia esgotar o tempo";
    } catch (const EHttp& e) {
        EXPECT_EQ(e.Status(), 0);
        EXPECT_NE(std::string(e.what()).find("tempo limite"), std::string::npos) << e.what();
        teste::LerArquivoFalha(e);
    }
    EXPECT_EQ(http.UltimaResposta().status, 0);
}

// A server that answers a status and a long length, then a byte every 100 ms, for 20 s at most.
class ServidorGotejante {
public:
    ServidorGotejante() {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof(endereco));
        ::listen(escuta_, 1);
        socklen_t tamanho = sizeof(endereco);
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        porta_ = ntohs(endereco.sin_port);
        thread_ = std::thread([this] { Gotejar(); });
    }
    ~ServidorGotejante() {
        parar_ = true;
        ::shutdown(escuta_, SHUT_RDWR);
        ::close(escuta_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/sem-fim"; }

private:
    void Gotejar() {
        const int conexao = ::accept(escuta_, nullptr, nullptr);
        if (conexao < 0) return;
        char pedido[4096];
        [[maybe_unused]] const auto lidos = ::recv(conexao, pedido, sizeof(pedido), 0);
        const std::string cabecalho = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                      "100000000\r\n\r\n[";
        bool aberta = ::send(conexao, cabecalho.data(), cabecalho.size(), MSG_NOSIGNAL) > 0;
        for (int i = 0; aberta && !parar_ && i < 200; ++i) {
            std::this_thread::sleep_for(100ms);
            aberta = ::send(conexao, "1,", 2, MSG_NOSIGNAL) > 0;
        }
        ::close(conexao);
    }

    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::thread thread_;
};

TEST(TnHTTPPrazoTest, RespostaSemFimCortadaNoPrazoDaTroca) {
    ServidorGotejante gotejante;
    TnHTTP http(1s, 1s);
    try {
        http.Get(gotejante.Url());
        FAIL() << "an answer that never ends must fail";
    } catch (const EHttp& e) {
        EXPECT_NE(std::string(e.what()).find("tempo limite de 1 segundo para a resposta completa esgotado"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(TnHTTPTest, RespostaAcimaDoLimiteFalha) {
    servidor.Rota("GET", "/grande", {200, std::string(3 << 20, 'x'), "text/plain"});
    servidor.Rota("GET", "/cabe", {200, std::string(1 << 20, 'x'), "text/plain"});
    TnHTTP http;
    http.SetLimiteResposta(std::size_t{2} << 20);
    EXPECT_EQ(http.Get(Url("/cabe")).corpo.size(), std::size_t{1} << 20);
    try {
        http.Get(Url("/grande"));
        FAIL() << "an answer above the limit must fail";
    } catch (const EHttp& e) {
        EXPECT_NE(std::string(e.what()).find("resposta maior que o limite de 2 MB"), std::string::npos)
            << e.what();
    }
    const PastaTemporaria pasta;
    const auto destino = pasta.Caminho() / "grande.txt";
    EXPECT_THROW(http.Download(Url("/grande"), destino), EHttp);
    EXPECT_FALSE(std::filesystem::exists(destino));
}

TEST_F(TnHTTPTest, ServidorForaDoAr) {
    int porta = 0;
    {
        ServidorHttpFalso desligado;
        porta = desligado.Porta();
    }
    TnHTTP http(1s, 1s);
    try {
        http.Get("http://127.0.0.1:" + std::to_string(porta) + "/x");
        FAIL() << "devia falhar";
    } catch (const EHttp& e) {
        EXPECT_EQ(e.Status(), 0);
        EXPECT_NE(std::string(e.what()).find("conectar"), std::string::npos) << e.what();
        teste::LerArquivoFalha(e);
    }
}

TEST(TnHTTPHttpsTest, CertificadoNaoConfiavelRecusado) {
    ServidorHttpFalso servidor(ServidorHttpFalso::Protocolo::HttpsAutoAssinado);
    servidor.Rota("GET", "/x", {200, "{}"});
    TnHTTP http(2s, 2s);
    // The second call on the same client is verified again.
    for (int vez = 0; vez < 2; ++vez)
        try {
            http.Get(servidor.Url() + "/x");
            FAIL() << "um certificado auto-assinado não pode ser aceito";
        } catch (const EHttp& e) {
            EXPECT_NE(std::string(e.what()).find("certificado do servidor"), std::string::npos) << e.what();
            teste::LerArquivoFalha(e);
        }
    EXPECT_TRUE(servidor.Requisicoes().empty());
}

class TnHTTPConexaoMantidaTest : public ::testing::Test {
protected:
    static std::string Url(const ServidorHttpFalso& s, std::string_view caminho) {
        return s.Url() + std::string(caminho);
    }
};

TEST_F(TnHTTPConexaoMantidaTest, RequisicoesAoMesmoServidorUsamUmaConexao) {
    ServidorHttpFalso servidor(teste::ConexoesMantidas{});
    ServidorHttpFalso outro(teste::ConexoesMantidas{});
    servidor.Rota("GET", "/a", {200, R"({"a": 1})"});
    servidor.Rota("POST", "/b", {201, R"({"b": 2})"});
    servidor.Rota("GET", "/privado", {200, "{}"});
    outro.Rota("GET", "/c", {200, R"({"c": 3})"});
    TnHTTP http;
    EXPECT_EQ(http.Get(Url(servidor, "/a")).corpo, R"({"a": 1})");
    EXPECT_EQ(http.PostJson(Url(servidor, "/b"), {{"x", 1}}).corpo, R"({"b": 2})");
    EXPECT_THROW(http.Get(Url(servidor, "/nenhuma")), EHttp); // a 404 keeps the connection
    EXPECT_EQ(http.Get(Url(servidor, "/a")).corpo, R"({"a": 1})");
    EXPECT_EQ(servidor.ConexoesAceitas(), 1);

    // Another server gets a connection of its own; coming back connects again.
    EXPECT_EQ(http.Get(Url(outro, "/c")).corpo, R"({"c": 3})");
    EXPECT_EQ(http.Get(Url(servidor, "/a")).corpo, R"({"a": 1})");
    EXPECT_EQ(outro.ConexoesAceitas(), 1);
    EXPECT_EQ(servidor.ConexoesAceitas(), 2);

    // The URL's credentials go with their request only.
    const auto comSenha = "http://usuario:senha@127.0.0.1:" + std::to_string(servidor.Porta()) + "/privado";
    http.Get(comSenha);
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("Authorization"), "Basic dXN1YXJpbzpzZW5oYQ==");
    http.Get(Url(servidor, "/privado"));
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("Authorization"), "");
    EXPECT_EQ(servidor.ConexoesAceitas(), 2);

    // A copy does not share the connection.
    TnHTTP copia = http;
    copia.Get(Url(servidor, "/a"));
    EXPECT_EQ(servidor.ConexoesAceitas(), 3);
    EXPECT_EQ(servidor.Requisicoes().size(), 8U);
}

TEST_F(TnHTTPConexaoMantidaTest, ServidorQueFechaAConexaoGanhaOutra) {
    const struct {
        const char* caso;
        teste::ConexoesMantidas mantidas;
        std::chrono::milliseconds pausa; // between requests
        int requisicoes;
        int conexoes;
    } casos[] = {
        {"fecha a cada duas, avisando", {2, 5s}, 0ms, 5, 3},
        {"fecha a ociosa, sem avisar", {100, 1s}, 2500ms, 2, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ServidorHttpFalso servidor(c.mantidas);
        servidor.RotaDinamica("GET", "/n", [](const teste::RequisicaoRecebida& r) {
            return RespostaFalsa{200, r.Parametro("n")};
        });
        TnHTTP http(2s, 2s);
        for (int i = 0; i < c.requisicoes; ++i) {
            if (i > 0) std::this_thread::sleep_for(c.pausa);
            EXPECT_EQ(http.Get(Url(servidor, "/n?n=" + std::to_string(i))).corpo, std::to_string(i));
        }
        EXPECT_EQ(servidor.ConexoesAceitas(), c.conexoes);
    }
}

TEST_F(TnHTTPConexaoMantidaTest, TempoEsgotadoNaoDeixaRespostaParaAProxima) {
    ServidorHttpFalso servidor(teste::ConexoesMantidas{});
    servidor.Rota("GET", "/rapido", {200, R"({"rapido": true})"});
    servidor.RotaLenta("GET", "/lento", 1500ms);
    TnHTTP http(1s, 200ms);
    http.Get(Url(servidor, "/rapido"));
    try {
        http.Get(Url(servidor, "/lento"));
        FAIL() << "devia esgotar o tempo";
    } catch (const EHttp& e) {
        EXPECT_EQ(e.Status(), 0);
        EXPECT_NE(std::string(e.what()).find("tempo limite"), std::string::npos) << e.what();
        teste::LerArquivoFalha(e);
    }
    // The late answer of /lento must not be read as the answer of the next request.
    EXPECT_EQ(http.Get(Url(servidor, "/rapido")).corpo, R"({"rapido": true})");
    EXPECT_EQ(servidor.ConexoesAceitas(), 2);
}

TEST_F(TnHTTPTest, EntradasInvalidasRecusadasAntesDeEnviar) {
    TnHTTP http;
    EXPECT_THROW(http.AdicionarCabecalho("X-Valor", "a\r\nX-Injetado: 1"), ENError);
    EXPECT_THROW(http.AdicionarCabecalho("X Nome", "a"), ENError);
    EXPECT_THROW(http.AdicionarCabecalho("", "a"), ENError);
    EXPECT_THROW(http.PostCustomHeader(Url("/x"), "", {{"X-A", "1\n2"}}, "text/plain"), ENError);
    for (const std::string& url :
         {Url("/a\r\nHost: outro"), std::string("ftp://127.0.0.1/x"), std::string("/x"),
          std::string("http://:80/x"), std::string("http://127.0.0.1:99999/x")})
        EXPECT_THROW(http.Get(url), ENError) << url;
    EXPECT_TRUE(servidor.Requisicoes().empty());
}

TEST_F(TnHTTPTest, EspacosEAcentosDaUrlCodificados) {
    servidor.Rota("GET", "/relatórios/saldo anual", {200, "{}"});
    TnHTTP http;
    http.Get(Url("/relatórios/saldo anual?ano=2024#topo"));
    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.alvo, "/relat%C3%B3rios/saldo%20anual?ano=2024");
    EXPECT_EQ(r.caminho, "/relatórios/saldo anual");
}

TEST_F(TnHTTPTest, DaConfiguracao) {
    servidor.Rota("GET", "/v1/ping", {200, "{}"});
    PastaTemporaria pasta;
    pasta.Criar("vorn.ini", "[Servico_Banco]\nUrl=" + servidor.Url() +
                                "/v1\nTimeoutSegundos=7\nMegabytesResposta=5\n"
                                "[Servico_Outro]\nUrl=" +
                                servidor.Url() + "\n[Servico_SemUrl]\nTimeoutSegundos=3\n");
    pasta.Criar("segredos.ini", "[Servico_Banco]\nToken=tok-abc\n");
    const TnConfig config(pasta.Caminho() / "vorn.ini");

    auto http = TnHTTP::DaConfiguracao(config, "Servico_Banco");
    EXPECT_EQ(http.Servico(), "Servico_Banco");
    EXPECT_EQ(http.UrlBase(), servidor.Url() + "/v1");
    EXPECT_EQ(http.TimeoutConexao(), 7s);
    EXPECT_EQ(http.TimeoutLeitura(), 7s);
    EXPECT_EQ(http.LimiteResposta(), std::size_t{5} << 20);
    http.Get(http.UrlBase() + "/ping");
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("Authorization"), "Bearer tok-abc");

    const auto outro = TnHTTP::DaConfiguracao(config, "Servico_Outro");
    EXPECT_EQ(outro.TimeoutConexao(), TnHTTP::kTimeoutConexaoPadrao);
    EXPECT_EQ(outro.TimeoutLeitura(), TnHTTP::kTimeoutLeituraPadrao);
    EXPECT_EQ(outro.LimiteResposta(), TnHTTP::kLimiteRespostaPadrao);
    EXPECT_TRUE(outro.Cabecalhos().empty());
    EXPECT_THROW(TnHTTP::DaConfiguracao(config, "Servico_SemUrl"), ENError);
}

} // namespace
} // namespace fw
