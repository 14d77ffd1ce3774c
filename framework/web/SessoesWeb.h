#pragma once
// The logged-in browser sessions: each holds its own framework session (own connection, user, selection,
// open screens and jobs), a random id sent as an HttpOnly cookie and a CSRF token the client sends back on
// every call that changes state. A session is used by one request at a time (its mutex); sessions idle for
// longer than the limit are closed.

#include "framework/session/Sessao.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw::web {

class SessaoWeb {
public:
    explicit SessaoWeb(std::unique_ptr<Sessao> sessao);
    SessaoWeb(const SessaoWeb&) = delete;
    SessaoWeb& operator=(const SessaoWeb&) = delete;

    const std::string& Id() const { return id_; }
    const std::string& Csrf() const { return csrf_; }
    // Compares in constant time.
    bool CsrfConfere(std::string_view token) const;
    Sessao& GetSessao() { return *sessao_; }
    std::mutex& Mutex() { return mutex_; }

private:
    friend class SessoesWeb;

    std::string id_;
    std::string csrf_;
    std::mutex mutex_;
    std::unique_ptr<Sessao> sessao_;
    std::chrono::steady_clock::time_point ultimoUso_;
};

class SessoesWeb {
public:
    explicit SessoesWeb(std::chrono::seconds limiteOcioso) : limiteOcioso_(limiteOcioso) {}

    std::shared_ptr<SessaoWeb> Criar(std::unique_ptr<Sessao> sessao);
    // The session by its id, marked as used now; null when there is none or it expired.
    std::shared_ptr<SessaoWeb> Achar(std::string_view id);
    void Encerrar(std::string_view id);
    std::size_t Quantidade() const;
    // Ends every session (the server stops).
    void EncerrarTodas();

private:
    // A session leaves the map at once; a request still running on it keeps it alive until it ends.
    std::vector<std::shared_ptr<SessaoWeb>> RetirarExpiradas();

    std::chrono::seconds limiteOcioso_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<SessaoWeb>> sessoes_;
};

} // namespace fw::web
