#pragma once
// A plain HTTP/1.1 server on 127.0.0.1 for a benchmark's outside service: each request is read whole (headers
// and a Content-Length body), answered 200 with the JSON the benchmark's handler gives for its method, target
// and body, and its connection closed. It stops with the object.

#include "framework/base/Texto.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fmt/format.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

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
        thread_ = std::thread([this] { Atender(); });
    }
    ~ServidorHttpBench() {
        parar_ = true;
        thread_.join();
        ::close(escuta_);
    }
    ServidorHttpBench(const ServidorHttpBench&) = delete;
    ServidorHttpBench& operator=(const ServidorHttpBench&) = delete;

    std::string Url() const { return fmt::format("http://127.0.0.1:{}", porta_); }
    int Requisicoes() const { return requisicoes_; }

private:
    void Atender() {
        while (!parar_) {
            pollfd p{.fd = escuta_, .events = POLLIN, .revents = 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int cliente = ::accept(escuta_, nullptr, nullptr);
            if (cliente < 0) continue;
            Responder(cliente);
            ::close(cliente);
        }
    }

    void Responder(int cliente) {
        std::string pedido;
        char bloco[65536];
        std::size_t fim = std::string::npos;
        std::size_t esperado = 0;
        for (;;) {
            const auto lidos = ::recv(cliente, bloco, sizeof bloco, 0);
            if (lidos <= 0) return;
            pedido.append(bloco, static_cast<std::size_t>(lidos));
            if (fim == std::string::npos && (fim = pedido.find("\r\n\r\n")) != std::string::npos) {
                const auto cabecalhos = fw::MinusculaASCII(pedido.substr(0, fim));
                const auto cl = cabecalhos.find("content-length:");
                esperado = cl == std::string::npos ? 0 : std::stoul(cabecalhos.substr(cl + 15));
            }
            if (fim != std::string::npos && pedido.size() >= fim + 4 + esperado) break;
        }
        const auto linha = pedido.substr(0, pedido.find("\r\n"));
        const auto espaco1 = linha.find(' ');
        const auto espaco2 = linha.find(' ', espaco1 + 1);
        const auto resposta =
            resposta_(linha.substr(0, espaco1), linha.substr(espaco1 + 1, espaco2 - espaco1 - 1),
                      pedido.substr(fim + 4, esperado));
        ++requisicoes_;
        const auto texto = fmt::format("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                       "{}\r\nConnection: close\r\n\r\n{}",
                                       resposta.size(), resposta);
        for (std::size_t enviados = 0; enviados < texto.size();) {
            const auto n = ::send(cliente, texto.data() + enviados, texto.size() - enviados, MSG_NOSIGNAL);
            if (n <= 0) return;
            enviados += static_cast<std::size_t>(n);
        }
    }

    Resposta resposta_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> requisicoes_{0};
    std::thread thread_;
};

} // namespace bench
