#include "framework/base/Erros.h"
#include "framework/web/PorteiroWeb.h"
#include "tests/support/ClienteWeb.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace fw::web {
namespace {

using teste::ServidorWebTeste;

// A raw TCP connection to the test server from a chosen loopback address, so that one test plays several
// clients. Every read gives up after 30 s: a server that never closes fails the test instead of hanging it.
class ConexaoTesteLimites {
public:
    ConexaoTesteLimites(const char* origem, int porta) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, origem, &local.sin_addr);
        timeval limite{.tv_sec = 30, .tv_usec = 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof(limite));
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof(limite));
        sockaddr_in destino{};
        destino.sin_family = AF_INET;
        destino.sin_port = htons(static_cast<std::uint16_t>(porta));
        ::inet_pton(AF_INET, "127.0.0.1", &destino.sin_addr);
        conectada_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 &&
                     ::connect(fd_, reinterpret_cast<sockaddr*>(&destino), sizeof(destino)) == 0;
    }
    ~ConexaoTesteLimites() { ::close(fd_); }
    ConexaoTesteLimites(const ConexaoTesteLimites&) = delete;
    ConexaoTesteLimites& operator=(const ConexaoTesteLimites&) = delete;

    bool Conectada() const { return conectada_; }

    // False once the server has closed the connection.
    bool Enviar(std::string_view texto) const {
        while (!texto.empty()) {
            const auto n = ::send(fd_, texto.data(), texto.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            texto.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // One answer, its head and its body; what arrived when the connection ends first.
    std::string LerResposta() {
        while (recebido_.find("\r\n\r\n") == std::string::npos)
            if (!Receber()) return Tomar(recebido_.size());
        const auto fimCabecalho = recebido_.find("\r\n\r\n") + 4;
        const auto pos = recebido_.find("Content-Length: ");
        const std::size_t tamanho =
            pos < fimCabecalho ? std::stoul(recebido_.substr(pos + 16)) : std::size_t{0};
        while (recebido_.size() < fimCabecalho + tamanho)
            if (!Receber()) break;
        return Tomar(std::min(recebido_.size(), fimCabecalho + tamanho));
    }

    // Reads until the server ends the connection: false when the 30 s went by first.
    bool AguardarFechamento() {
        for (;;) {
            std::array<char, 4096> buffer{};
            const auto n = ::recv(fd_, buffer.data(), buffer.size(), 0);
            if (n > 0) continue;
            if (n == 0 || errno == ECONNRESET) return true;
            if (errno != EINTR) return false;
        }
    }

private:
    bool Receber() {
        std::array<char, 4096> buffer{};
        ssize_t n = 0;
        do {
            n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        recebido_.append(buffer.data(), static_cast<std::size_t>(n));
        return true;
    }

    std::string Tomar(std::size_t n) {
        auto resposta = recebido_.substr(0, n);
        recebido_.erase(0, n);
        return resposta;
    }

    int fd_;
    bool conectada_ = false;
    std::string recebido_;
};

constexpr std::string_view kPedidoCompletoLimites = "GET /api/session HTTP/1.1\r\nHost: vorn\r\n\r\n";

// Connects and has one request answered: from then on the connection is kept alive, idle.
std::unique_ptr<ConexaoTesteLimites> ConexaoServidaLimites(const char* origem, int porta) {
    auto conexao = std::make_unique<ConexaoTesteLimites>(origem, porta);
    EXPECT_TRUE(conexao->Conectada()) << origem;
    EXPECT_TRUE(conexao->Enviar(kPedidoCompletoLimites));
    EXPECT_TRUE(conexao->LerResposta().starts_with("HTTP/1.1 401")) << origem;
    return conexao;
}

TEST(LimitesConexaoTest, ConexoesLentasOuOciosasNaoImpedemOsOutrosESaoFechadasNoPrazo) {
    ServidorWebTeste servidor({.prazoCabecalho = std::chrono::seconds(1),
                               .prazoPedido = std::chrono::seconds(2),
                               .ociosoConexao = std::chrono::seconds(1),
                               .conexoesPorEndereco = 6,
                               .trabalhadores = 8});
    const auto porta = servidor.Porta();
    struct Lenta {
        const char* nome;
        std::string_view inicio; // sent at once after the first answer
        std::string_view gota;   // then sent again and again, never finishing the request
    };
    const Lenta lentas[] = {
        {"cabeçalho byte a byte", "GET /api/session HTTP/1.1\r\nHost: vorn\r\nX-Lento: ", "x"},
        {"linha do pedido byte a byte", "", "G"},
        {"cabeçalhos sem fim", "GET /api/session HTTP/1.1\r\n", "X-Mais: 1\r\n"},
        {"corpo byte a byte",
         "POST /api/login HTTP/1.1\r\nHost: vorn\r\nContent-Type: application/json\r\nContent-Length: "
         "100000\r\n\r\n",
         " "},
        {"ociosa depois de um pedido", "", ""},
    };
    std::vector<std::unique_ptr<ConexaoTesteLimites>> conexoes;
    std::vector<std::jthread> gotejadores;
    for (const auto& lenta : lentas) {
        auto& conexao = *conexoes.emplace_back(ConexaoServidaLimites("127.0.0.2", porta));
        EXPECT_TRUE(conexao.Enviar(lenta.inicio)) << lenta.nome;
        if (!lenta.gota.empty())
            gotejadores.emplace_back([&conexao, gota = lenta.gota](std::stop_token parar) {
                while (!parar.stop_requested() && conexao.Enviar(gota))
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            });
    }

    // Another client is served meanwhile.
    auto cliente = servidor.ClienteAdministrador();
    ASSERT_FALSE(cliente.cookie.empty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cliente.Get("/api/session").status, 200);

    // The server ends every slow or idle connection by itself, and their address is served again.
    for (std::size_t i = 0; i < conexoes.size(); ++i)
        EXPECT_TRUE(conexoes[i]->AguardarFechamento()) << lentas[i].nome;
    gotejadores.clear();
    const auto nova = ConexaoServidaLimites("127.0.0.2", porta);
    EXPECT_TRUE(nova->Enviar("GET /api/session HTTP/1.1\r\nHost: vorn\r\nConnection: close\r\n\r\n"));
    EXPECT_TRUE(nova->LerResposta().starts_with("HTTP/1.1 401"));
    EXPECT_TRUE(nova->AguardarFechamento());
}

// A connection sending its request slowly costs no worker: 200 of them trickling from 50 addresses, and
// everyone else is still served; none of them is cut, each is answered once its request is whole.
TEST(LimitesConexaoTest, ConexoesGotejandoNaoTomamTrabalhadores) {
    ServidorWebTeste servidor({.prazoCabecalho = std::chrono::minutes(5),
                               .prazoPedido = std::chrono::minutes(5),
                               .trabalhadores = 16});
    const auto porta = servidor.Porta();
    std::vector<std::unique_ptr<ConexaoTesteLimites>> lentas;
    for (int e = 0; e < 50; ++e) {
        const auto origem = fmt::format("127.0.1.{}", e + 10);
        for (int i = 0; i < 4; ++i) {
            auto& c = *lentas.emplace_back(std::make_unique<ConexaoTesteLimites>(origem.c_str(), porta));
            ASSERT_TRUE(c.Conectada()) << origem;
            ASSERT_TRUE(c.Enviar("GET /api/session HTTP/1.1\r\nHost: vorn\r\nX-Lento: "));
        }
    }
    {
        std::jthread gotejador([&](std::stop_token parar) {
            while (!parar.stop_requested()) {
                for (auto& c : lentas)
                    c->Enviar("x");
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        auto cliente = servidor.ClienteAdministrador();
        ASSERT_FALSE(cliente.cookie.empty());
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(cliente.Get("/api/session").status, 200);
    }
    for (auto& c : lentas) {
        EXPECT_TRUE(c->Enviar("\r\n\r\n"));
        EXPECT_TRUE(c->LerResposta().starts_with("HTTP/1.1 401"));
    }
}

// Trickling connections from an address do not shut out its other clients: past the address's limit the
// longest idle one ends, else the one sending its request for longest, and the newcomer is served.
TEST(LimitesConexaoTest, ConexoesGotejandoNaoBarramOsOutrosDoEndereco) {
    ServidorWebTeste servidor({.prazoCabecalho = std::chrono::minutes(5),
                               .prazoPedido = std::chrono::minutes(5),
                               .ociosoConexao = std::chrono::minutes(5),
                               .conexoesPorEndereco = 8,
                               .trabalhadores = 16});
    const auto porta = servidor.Porta();
    std::vector<std::unique_ptr<ConexaoTesteLimites>> lentas;
    for (int i = 0; i < 8; ++i) {
        auto& c = *lentas.emplace_back(std::make_unique<ConexaoTesteLimites>("127.0.0.2", porta));
        ASSERT_TRUE(c.Conectada());
        ASSERT_TRUE(c.Enviar("GET /api/session HTTP/1.1\r\nHost: vorn\r\n"));
        // The server takes each before the next, so that their order is known.
        ConexaoServidaLimites("127.0.0.9", porta);
    }
    const auto nova = ConexaoServidaLimites("127.0.0.2", porta);
    EXPECT_TRUE(lentas[0]->AguardarFechamento());
    // Now an idle one (the one just served, or this one once served) goes first: every trickling one left is
    // still there.
    const auto outra = ConexaoServidaLimites("127.0.0.2", porta);
    for (std::size_t i = 1; i < lentas.size(); ++i) {
        EXPECT_TRUE(lentas[i]->Enviar("\r\n"));
        EXPECT_TRUE(lentas[i]->LerResposta().starts_with("HTTP/1.1 401")) << i;
    }
}

// Twenty users of one office behind one address work at once, on the default limits but one: past the free
// logins the password checks take turns, and how long one waits for its turn is the server's patience, not
// the rule, so it is set as long as the test client waits for an answer (a loaded machine checks twenty
// passwords slowly).
TEST(LimitesConexaoTest, EscritorioAtrasDeUmEnderecoTrabalha) {
    ServidorWebTeste servidor(
        {.limites = {.sessoesPorUsuario = 32, .esperaVezLogin = std::chrono::minutes(2)}});
    constexpr int kUsuarios = 20;
    std::atomic<int> recusas = 0;
    {
        std::vector<std::jthread> usuarios;
        for (int u = 0; u < kUsuarios; ++u)
            usuarios.emplace_back([&] {
                auto cliente = servidor.ClienteAdministrador();
                if (cliente.cookie.empty()) ++recusas;
                for (int i = 0; i < 5; ++i)
                    if (const auto r = cliente.Get("/api/session"); r.status != 200) {
                        ++recusas;
                        ADD_FAILURE() << r.status << " " << r.corpo;
                    }
            });
    }
    EXPECT_EQ(recusas, 0);
}

// Wrong passwords for a login sent from one address make that address wait, not the login's owner
// elsewhere.
TEST(LimitesConexaoTest, FalhasDeLoginDeOutroEnderecoNaoBarramODono) {
    ServidorWebTeste servidor(
        {.limites = {.falhasLoginPorConta = 2, .esperaLoginInicial = std::chrono::seconds(60)}});
    const auto entrar = [&](const char* origem, const std::string& senha) {
        ConexaoTesteLimites c(origem, servidor.Porta());
        const auto corpo = nlohmann::json{{"login", "admin"}, {"senha", senha}}.dump();
        EXPECT_TRUE(
            c.Enviar(fmt::format("POST /api/login HTTP/1.1\r\nHost: vorn\r\nContent-Type: "
                                 "application/json\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                                 corpo.size(), corpo)));
        return c.LerResposta().substr(0, 12);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entrar("127.0.0.2", "errada"), "HTTP/1.1 401") << i;
    EXPECT_EQ(entrar("127.0.0.2", "errada"), "HTTP/1.1 429");
    EXPECT_EQ(entrar("127.0.0.2", servidor.SenhaAdministrador()), "HTTP/1.1 429");
    EXPECT_EQ(entrar("127.0.0.3", servidor.SenhaAdministrador()), "HTTP/1.1 200");
    EXPECT_FALSE(servidor.ClienteAdministrador().cookie.empty());
}

// How far the bytes received hold a request, the watching thread's only reading of HTTP.
TEST(LimitesConexaoTest, ExamePedidoAchaOFimOuRecusa) {
    using S = ExamePedidoWeb::Situacao;
    struct Caso {
        const char* nome;
        std::string dados;
        S situacao;
        std::size_t tamanho; // Completo: the request's bytes; Recusado: the status
        bool cabecalhoCompleto;
    };
    const std::string semCorpo = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string comCorpo = "POST / HTTP/1.1\r\ncontent-LENGTH: 5\r\n\r\n";
    const Caso casos[] = {
        {"linha e cabeçalhos pela metade", "GET / HTTP/1.1\r\nHost: x\r\n", S::Incompleto, 0, false},
        {"sem corpo", semCorpo, S::Completo, semCorpo.size(), true},
        {"o próximo adiante", semCorpo + "GET /b HTTP/1.1\r\n", S::Completo, semCorpo.size(), true},
        {"quebras só LF", "GET / HTTP/1.1\nHost: x\n\n", S::Completo, 24, true},
        {"corpo pela metade", comCorpo + "abc", S::Incompleto, 0, true},
        {"corpo inteiro", comCorpo + "abcdeGET", S::Completo, comCorpo.size() + 5, true},
        {"corpo grande demais", "POST / HTTP/1.1\r\nContent-Length: 1001\r\n\r\n", S::Recusado, 413, false},
        {"tamanho inválido", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", S::Recusado, 400, false},
        {"tamanho negativo", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", S::Recusado, 400, false},
        {"corpo em partes", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", S::Recusado, 411, false},
        {"cabeçalhos sem fim", "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a'), S::Recusado, 431, false},
    };
    for (const auto& c : casos) {
        const auto exame = ExaminarPedidoWeb(c.dados, 1000);
        EXPECT_EQ(exame.situacao, c.situacao) << c.nome;
        if (c.situacao == S::Completo) {
            EXPECT_EQ(exame.tamanho, c.tamanho) << c.nome;
        }
        if (c.situacao == S::Recusado) {
            EXPECT_EQ(exame.status, static_cast<int>(c.tamanho)) << c.nome;
        } else {
            EXPECT_EQ(exame.cabecalhoCompleto, c.cabecalhoCompleto) << c.nome;
        }
    }
    EXPECT_TRUE(
        ExaminarPedidoWeb("POST / HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n", 1000)
            .aguardaContinuar);
}

TEST(LimitesConexaoTest, LimitesSemSentidoSaoRecusados) {
    struct Caso {
        const char* nome;
        OpcoesServidorWeb opcoes;
    };
    const Caso casos[] = {
        {"nenhum trabalhador", {.trabalhadores = 0}},
        {"menos conexões abertas que as de um endereço", {.conexoesPorEndereco = 8, .conexoesAbertas = 4}},
        {"bytes pendentes menos que um corpo", {.limiteCorpo = 1024, .bytesPendentes = 1000}},
        {"nenhuma conexão por endereço", {.conexoesPorEndereco = 0}},
        {"prazo do cabeçalho zero", {.prazoCabecalho = std::chrono::seconds(0)}},
        {"prazo do pedido negativo", {.prazoPedido = std::chrono::seconds(-1)}},
        {"nenhum pedido por conexão", {.pedidosPorConexao = 0}},
        {"ociosidade zero", {.ociosoConexao = std::chrono::seconds(0)}},
        {"fila vazia", {.filaConexoes = 0}},
    };
    for (const auto& c : casos)
        EXPECT_THROW(ServidorWeb{c.opcoes}, ENError) << c.nome;
    EXPECT_NO_THROW(ServidorWeb{OpcoesServidorWeb{}});
}

} // namespace
} // namespace fw::web
