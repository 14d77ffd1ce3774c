#pragma once
// Tests of the web API: a client that keeps the session cookie and CSRF token like the browser client, and
// a server on a fresh test database with the demonstration installation, on a free port of 127.0.0.1.

#include "framework/web/ServidorWeb.h"
#include "tests/support/BancoTeste.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace fw::teste {

struct RespostaWebTeste {
    int status = 0; // 0: no answer
    nlohmann::json json;
    std::string corpo;
    std::multimap<std::string, std::string> cabecalhos;
};

class ClienteWeb {
public:
    explicit ClienteWeb(int porta);

    // POST /api/login; on success keeps the cookie and the token.
    RespostaWebTeste Login(const std::string& login, const std::string& senha);
    RespostaWebTeste Get(const std::string& caminho);
    RespostaWebTeste Post(const std::string& caminho, const nlohmann::json& corpo = nlohmann::json::object());
    RespostaWebTeste Put(const std::string& caminho, const nlohmann::json& corpo = nlohmann::json::object());
    RespostaWebTeste Delete(const std::string& caminho);
    // Any method with a raw body, for malformed calls.
    RespostaWebTeste Enviar(const std::string& metodo, const std::string& caminho, const std::string& corpo,
                            const std::string& tipo = "application/json");
    // Runs the process `classe` as a job with these panel values and waits for it to end: its id. A run not
    // accepted, failed, cancelled or never ending is a test failure.
    std::string RodarAteConcluir(const std::string& classe, const nlohmann::json& params);
    // Waits for the job started by `inicio` (202 {"job"}) to end well: its id, as RodarAteConcluir.
    std::string AguardarJob(const RespostaWebTeste& inicio, const std::string& nome);

    std::string cookie; // "vorn_sessao=..."; empty sends none
    std::string csrf;   // empty sends none

private:
    int porta_;
};

class ServidorWebTeste {
public:
    // A database with the declared tables and the demonstration installation, and the server on it.
    explicit ServidorWebTeste(web::OpcoesServidorWeb opcoes = {});
    ~ServidorWebTeste();

    int Porta() const { return porta_; }
    BancoTeste& Banco() { return banco_; }
    web::ServidorWeb& Servidor() { return *servidor_; }
    const std::string& SenhaAdministrador() const { return senhaAdministrador_; }
    // The demonstration's accountant, who sees companies 1 and 2 only.
    const std::string& SenhaContador() const { return senhaContador_; }
    // A client logged in as the administrator.
    ClienteWeb ClienteAdministrador();

private:
    BancoTeste banco_;
    std::string senhaAdministrador_;
    std::string senhaContador_;
    std::unique_ptr<web::ServidorWeb> servidor_;
    int porta_ = 0;
};

} // namespace fw::teste
