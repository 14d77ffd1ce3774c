#pragma once
// The web server's connections while no worker needs them. One thread watches every connection that is idle
// or still sending its request, with a deadline for each, and hands a request to a worker only once it has
// arrived whole: a slow or idle client costs a socket and its bytes, never a worker. A worker serves the
// request from memory, writes the answer and gives the connection back to be kept alive.
//
// What one client address may hold here is limited, and so is the whole: past a limit the connection that
// costs least to lose goes (the longest idle, else the one sending its request for longest), so a newcomer is
// always let in and a trickling client cannot shut out the others of its address.

#include "framework/web/ServidorWeb.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fw::web {

// How far the bytes received hold a request: its line, headers and Content-Length body.
struct ExamePedidoWeb {
    enum class Situacao { Incompleto, Completo, Recusado };
    Situacao situacao = Situacao::Incompleto;
    bool cabecalhoCompleto = false;
    // The client waits for "100 Continue" before its body.
    bool aguardaContinuar = false;
    // Completo: the bytes of the request. Recusado: the answer's status and message.
    std::size_t tamanho = 0;
    int status = 0;
    std::string mensagem;
};

ExamePedidoWeb ExaminarPedidoWeb(std::string_view dados, std::size_t limiteCorpo);

class PorteiroWeb {
public:
    // Serves the one request the stream holds; true when the connection may carry another. `ultimo`: it
    // may not.
    using Atender = std::function<bool(httplib::Stream& fluxo, bool ultimo)>;

    // `prazoEscrita`: how long a worker waits for a client to take more of its answer.
    PorteiroWeb(const OpcoesServidorWeb& opcoes, std::chrono::milliseconds prazoEscrita, Atender atender);
    ~PorteiroWeb();
    PorteiroWeb(const PorteiroWeb&) = delete;
    PorteiroWeb& operator=(const PorteiroWeb&) = delete;

    void Iniciar();
    // Ends every connection after the requests being served.
    void Parar();
    // An accepted connection, from the listening thread.
    void Receber(int sock);

    struct Conexao;

private:
    using ConexaoPtr = std::shared_ptr<Conexao>;
    using Instante = std::chrono::steady_clock::time_point;

    void Rodar();
    void TomarEntregues(Instante agora);
    void Admitir(ConexaoPtr conexao, Instante agora);
    bool Ler(Conexao& conexao, Instante agora);
    void Examinar(Conexao& conexao, Instante agora);
    void DespejarAlem(const std::string* endereco, int limite);
    void LimitarBytes();
    void Entregar(ConexaoPtr conexao);
    void Servir(const ConexaoPtr& conexao);
    void Devolver(ConexaoPtr conexao);
    void Acordar() const;

    const OpcoesServidorWeb& opcoes_;
    std::chrono::milliseconds prazoEscrita_;
    Atender atender_;
    std::atomic<bool> parando_ = false;
    int despertador_ = -1;
    std::thread thread_;
    std::unique_ptr<httplib::ThreadPool> trabalhadores_;
    // Touched by the watching thread only.
    std::vector<ConexaoPtr> conexoes_;
    // Connections accepted or given back, for the watching thread to take.
    std::mutex mutexEntregues_;
    std::vector<ConexaoPtr> entregues_;
};

} // namespace fw::web
