#include "framework/base/Erros.h"
#include "tests/support/ClienteWeb.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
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

// Connects and has one request answered: from then on the connection holds a worker.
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

TEST(LimitesConexaoTest, UmEnderecoNaoTomaTodosOsTrabalhadores) {
    // Deadlines far beyond the test: the held connections stay held until the server stops.
    ServidorWebTeste servidor({.prazoCabecalho = std::chrono::minutes(5),
                               .prazoPedido = std::chrono::minutes(5),
                               .ociosoConexao = std::chrono::minutes(5),
                               .conexoesPorEndereco = 2,
                               .trabalhadores = 4});
    const auto porta = servidor.Porta();
    const auto primeira = ConexaoServidaLimites("127.0.0.2", porta);
    const auto segunda = ConexaoServidaLimites("127.0.0.2", porta);

    ConexaoTesteLimites terceira("127.0.0.2", porta);
    ASSERT_TRUE(terceira.Conectada());
    const auto recusa = terceira.LerResposta();
    EXPECT_TRUE(recusa.starts_with("HTTP/1.1 503")) << recusa;
    EXPECT_NE(recusa.find("Conexões demais deste endereço"), std::string::npos) << recusa;
    EXPECT_TRUE(terceira.AguardarFechamento());

    // Other addresses still get workers.
    const auto outra = ConexaoServidaLimites("127.0.0.3", porta);
    auto cliente = servidor.ClienteAdministrador();
    EXPECT_EQ(cliente.Get("/api/session").status, 200);
    // The kept-alive connections are still served.
    EXPECT_TRUE(primeira->Enviar(kPedidoCompletoLimites));
    EXPECT_TRUE(primeira->LerResposta().starts_with("HTTP/1.1 401"));
}

TEST(LimitesConexaoTest, LimitesSemSentidoSaoRecusados) {
    struct Caso {
        const char* nome;
        OpcoesServidorWeb opcoes;
    };
    const Caso casos[] = {
        {"trabalhadores iguais às conexões por endereço", {.conexoesPorEndereco = 8, .trabalhadores = 8}},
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
