#pragma once
// The web mode's HTTP server: the browser client's files at "/" and the JSON API under "/api/", each call
// dispatched to its registered route (RotasWeb.h). Errors become JSON answers: EWeb with its status,
// EnField 422 {"message", "field"}, EnParam 422 {"message", "param"}, an unknown class 404, a missing
// selection 409, any other ENError 422, anything else 500 (logged, its text not shown).

#include "framework/session/Modos.h"
#include "framework/web/LimitesWeb.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace fw {
class Sessao;
}

namespace fw::web {

struct OpcoesServidorWeb {
    std::string urlBanco;
    std::string host = "127.0.0.1";
    int porta = 8080; // 0: any free port
    // The built browser client; nothing is served at "/" when empty or missing.
    std::filesystem::path pastaCliente;
    std::size_t limiteCorpo = 32 * 1024 * 1024;
    std::chrono::seconds limiteOcioso = std::chrono::hours(8);

    // Connection limits, so that slow or idle clients cannot hold the workers everyone else needs. One
    // thread watches every connection between requests (PorteiroWeb.h); a worker takes a request only once it
    // has arrived whole. A request's line and headers must arrive within `prazoCabecalho` of its first byte
    // (of the connection, for its first request), and the whole request with its body within `prazoPedido`;
    // a late one ends its connection.
    std::chrono::milliseconds prazoCabecalho = std::chrono::seconds(10);
    std::chrono::milliseconds prazoPedido = std::chrono::seconds(60);
    // A kept-alive connection ends after this many requests, or this long without the next one.
    int pedidosPorConexao = 100;
    std::chrono::milliseconds ociosoConexao = std::chrono::seconds(3);
    // Connections one client address, and all of them, may keep idle or sending a request; a request being
    // served counts for neither. Past either, the longest idle of them ends, else the one sending its request
    // for longest: a newcomer always gets in.
    int conexoesPorEndereco = 64;
    int conexoesAbertas = 512;
    // Bytes of requests not yet whole kept for all of them; past it, the one sending for longest ends.
    std::size_t bytesPendentes = 256 * 1024 * 1024;
    // Requests served at once; more wait their turn.
    int trabalhadores = 64;
    // Connections the system queues before they are accepted.
    int filaConexoes = 256;
    // A run's status call may wait for the run to end or ask (GET /api/jobs/{id}?aguardar=ms), so that the
    // browser hears of it at once: at most this long, and at most this many such calls of one session at a
    // time (a further one answers at once). A waiting call holds a worker, but not its session.
    std::chrono::milliseconds esperaMaximaJob = std::chrono::seconds(1);
    int esperasJobPorSessao = 4;
    // What one user may hold (sessions, uploads, globals) and the back-off of failed logins.
    LimitesWeb limites;
    // The main menu form as JSON for GET /api/menu (status bar, toolbar, top menus), made on the session.
    std::function<nlohmann::json(Sessao&)> formularioMenu;
    // Runs on every new session after its user is loaded (the program's own set-up).
    std::function<void(Sessao&)> prepararSessao;
};

class ServidorWeb {
public:
    // Raises ENError naming the setting when a connection limit makes no sense.
    explicit ServidorWeb(OpcoesServidorWeb opcoes);
    // Stops and ends every session.
    ~ServidorWeb();
    ServidorWeb(const ServidorWeb&) = delete;
    ServidorWeb& operator=(const ServidorWeb&) = delete;

    // Binds and serves on a thread of its own; answers the port. Raises ENError when it cannot bind.
    int Iniciar();
    // Blocks until Parar.
    void Aguardar();
    void Parar();
    const OpcoesServidorWeb& Opcoes() const;
    std::size_t SessoesAtivas() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace fw::web
