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
    // What one user may hold (sessions, uploads, globals) and the back-off of failed logins.
    LimitesWeb limites;
    // The main menu form as JSON for GET /api/menu (status bar, toolbar, top menus), made on the session.
    std::function<nlohmann::json(Sessao&)> formularioMenu;
    // Runs on every new session after its user is loaded (the program's own set-up).
    std::function<void(Sessao&)> prepararSessao;
};

class ServidorWeb {
public:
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
