#pragma once
// The web API's routes. Each unit of the API registers its routes at its end, as classes do:
//     static const fw::web::RegistrarRota rotaLinhas{{"GET", "/api/screens/{classe}/rows", &Linhas}};
// A pattern is a path whose "{...}" segments match any one segment, handed to the handler in
// PedidoWeb::partes. Unless it is public, a route runs only for a logged-in session, with the session locked
// and current on the thread (EscopoSessao); a call that changes state (anything but GET) must also carry the
// session's CSRF token.

#include "framework/web/TiposWeb.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Sessao;
}

namespace fw::web {

class SessaoWeb;
class SessoesWeb;
struct OpcoesServidorWeb;

struct ContextoWeb {
    const PedidoWeb& pedido;
    const OpcoesServidorWeb& servidor;
    SessoesWeb& sessoes;
    // Null on a public route.
    SessaoWeb* sessaoWeb = nullptr;
    Sessao* sessao = nullptr;
    // What the handler adds to the answer's headers (the login's cookie).
    std::vector<std::pair<std::string, std::string>> cabecalhos = {};

    SessaoWeb& GetSessaoWeb() const;
    Sessao& GetSessao() const;
};

using ManipuladorWeb = std::function<RespostaWeb(ContextoWeb&)>;

struct RotaWeb {
    std::string metodo;
    std::string padrao;
    ManipuladorWeb manipulador;
    bool publica = false; // login and the like: no session asked
};

struct RotaEncontrada {
    RotaWeb rota;
    std::vector<std::string> partes;
};

// Registering the same method and pattern again replaces the route.
void RegistrarRotaWeb(RotaWeb rota);
void RemoverRotaWeb(std::string_view metodo, std::string_view padrao);
// The route for the method and path; nullopt when none matches. `caminhoExiste` tells whether another
// method serves the path (a 405 rather than a 404).
std::optional<RotaEncontrada> AcharRotaWeb(std::string_view metodo, std::string_view caminho,
                                           bool* caminhoExiste = nullptr);

class RegistrarRota {
public:
    explicit RegistrarRota(RotaWeb rota);
    ~RegistrarRota();
    RegistrarRota(const RegistrarRota&) = delete;
    RegistrarRota& operator=(const RegistrarRota&) = delete;

private:
    std::string metodo_;
    std::string padrao_;
};

} // namespace fw::web
