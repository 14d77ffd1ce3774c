#pragma once
// A plain HTTP/1.1 server on 127.0.0.1 for a benchmark's outside service: each request is read whole (headers
// and a Content-Length body), answered 200 with the JSON the benchmark's handler gives for its method, target
// and body. A connection is kept for the client's next request, as services do, until the client closes it
// or sends "Connection: close"; each connection has its own thread. It stops with the object.
//
// The server is not the product: with VORN_BENCH_CPU_SERVIDOR (a core or a list, "7" or "7,8") its threads
// run on those cores, so that a benchmark pinned to one core does not share it with the server's work.

#include "framework/base/Texto.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class ServidorHttpBench {
public:
    using Resposta = std::function<std::string(const std::string& metodo, const std::string& alvo,
                                               const std::string& corpo)>;

    explicit ServidorHttpBench(Resposta resposta) : resposta_(std::move(resposta)) {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int um = 1;
        ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
            ::listen(escuta_, 16) != 0)
            throw std::runtime_error("the local server could not listen");
        socklen_t tamanho = sizeof endereco;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        porta_ = ntohs(endereco.sin_port);
        thread_ = std::thread([this] {
            FixarNosNucleosDoServidor();
            Atender();
        });
    }
    ~ServidorHttpBench() {
        parar_ = true;
        thread_.join();
        for (auto& t : conexoes_)
            t.join();
        ::close(escuta_);
    }
    ServidorHttpBench(const ServidorHttpBench&) = delete;
    ServidorHttpBench& operator=(const ServidorHttpBench&) = delete;

    std::string Url() const { return fmt::format("http://127.0.0.1:{}", porta_); }
    int Requisicoes() const { return requisicoes_; }
    int Conexoes() const { return aceitas_; }

private:
    // The connections' threads inherit the accepting thread's cores.
    static void FixarNosNucleosDoServidor() {
        const char* lista = std::getenv("VORN_BENCH_CPU_SERVIDOR");
        if (!lista || !*lista) return;
        cpu_set_t nucleos;
        CPU_ZERO(&nucleos);
        for (const auto& parte : fw::StrToStrArray(lista, ","))
            CPU_SET(std::stoi(parte), &nucleos);
        if (pthread_setaffinity_np(pthread_self(), sizeof nucleos, &nucleos) != 0)
            throw std::runtime_error("VORN_BENCH_CPU_SERVIDOR: the server's cores could not be set");
    }

    void Atender() {
        while (!parar_) {
            pollfd p{.fd = escuta_, .events = POLLIN, .revents = 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int cliente = ::accept(escuta_, nullptr, nullptr);
            if (cliente < 0) continue;
            ++aceitas_;
            conexoes_.emplace_back([this, cliente] {
                while (!parar_ && Responder(cliente)) {
                }
                ::close(cliente);
            });
        }
    }

    // One request and its answer; false once the connection is to be closed.
    bool Responder(int cliente) {
        std::string pedido;
        char bloco[65536];
        std::size_t fim = std::string::npos;
        std::size_t esperado = 0;
        for (;;) {
            pollfd p{.fd = cliente, .events = POLLIN, .revents = 0};
            if (::poll(&p, 1, 50) <= 0) {
                if (parar_) return false;
                continue;
            }
            const auto lidos = ::recv(cliente, bloco, sizeof bloco, 0);
            if (lidos <= 0) return false;
            pedido.append(bloco, static_cast<std::size_t>(lidos));
            if (fim == std::string::npos && (fim = pedido.find("\r\n\r\n")) != std::string::npos) {
                const auto cabecalhos = fw::MinusculaASCII(pedido.substr(0, fim));
                const auto cl = cabecalhos.find("content-length:");
                esperado = cl == std::string::npos ? 0 : std::stoul(cabecalhos.substr(cl + 15));
            }
            if (fim != std::string::npos && pedido.size() >= fim + 4 + esperado) break;
        }
        const bool fechar =
            fw::MinusculaASCII(pedido.substr(0, fim)).find("connection: close") != std::string::npos;
        const auto linha = pedido.substr(0, pedido.find("\r\n"));
        const auto espaco1 = linha.find(' ');
        const auto espaco2 = linha.find(' ', espaco1 + 1);
        std::unique_lock trava(mutexResposta_); // the handler is called one request at a time
        const auto resposta =
            resposta_(linha.substr(0, espaco1), linha.substr(espaco1 + 1, espaco2 - espaco1 - 1),
                      pedido.substr(fim + 4, esperado));
        ++requisicoes_;
        trava.unlock();
        const auto texto = fmt::format("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                       "{}\r\nConnection: {}\r\n\r\n{}",
                                       resposta.size(), fechar ? "close" : "keep-alive", resposta);
        for (std::size_t enviados = 0; enviados < texto.size();) {
            const auto n = ::send(cliente, texto.data() + enviados, texto.size() - enviados, MSG_NOSIGNAL);
            if (n <= 0) return false;
            enviados += static_cast<std::size_t>(n);
        }
        return !fechar;
    }

    Resposta resposta_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> requisicoes_{0};
    std::atomic<int> aceitas_{0};
    std::mutex mutexResposta_;
    std::thread thread_;
    std::vector<std::thread> conexoes_; // only the accepting thread adds to it
};

} // namespace bench
