#pragma once
// The logged-in browser sessions: each holds its own framework session (own connection, user, selection,
// open screens and jobs), a random id sent as an HttpOnly cookie and a CSRF token the client sends back on
// every call that changes state. A session is used by one request at a time (its mutex); sessions idle for
// longer than the limit are closed. The book also keeps what each user holds across its sessions (how many
// sessions, which uploaded files) and the failed logins, against the server's LimitesWeb.

#include "framework/session/Sessao.h"
#include "framework/web/LimitesWeb.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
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
    std::int64_t usuario_;
    std::chrono::steady_clock::time_point ultimoUso_;
    // Orders the uses, so that the least recently used session is known even when the clock stands still.
    std::uint64_t ordemUso_ = 0;
};

// An uploaded file as its user's bound counts it.
struct EnvioWeb {
    std::string sessao;
    std::string id;
    std::filesystem::path caminho;
    std::uint64_t bytes = 0;
};

class SessoesWeb {
public:
    SessoesWeb(std::chrono::seconds limiteOcioso, LimitesWeb limites);

    // Beyond the user's bound of sessions, ends its least recently used ones.
    std::shared_ptr<SessaoWeb> Criar(std::unique_ptr<Sessao> sessao);
    // The session by its id, marked as used now; null when there is none or it expired.
    std::shared_ptr<SessaoWeb> Achar(std::string_view id);
    void Encerrar(std::string_view id);
    std::size_t Quantidade() const;
    // Ends every session (the server stops).
    void EncerrarTodas();

    // Raises EWeb 413 naming the bound when a file of that size can never fit in a user's uploads.
    void ConferirEnvio(std::uint64_t bytes) const;
    // Counts a stored upload against its session's user and answers the user's oldest uploads that must go
    // (their files are the caller's to remove) so that the user stays within the bound.
    std::vector<EnvioWeb> RegistrarEnvio(const SessaoWeb& sessao, EnvioWeb envio);

    const LimitesWeb& Limites() const { return limites_; }
    TentativasLogin& Tentativas() { return tentativas_; }

private:
    using Mapa = std::unordered_map<std::string, std::shared_ptr<SessaoWeb>>;
    // A session leaves the map at once; a request still running on it keeps it alive until it ends. Called
    // under the lock; the caller drops what it answers after unlocking.
    std::shared_ptr<SessaoWeb> Retirar(Mapa::iterator it);
    std::vector<std::shared_ptr<SessaoWeb>> RetirarExpiradas(std::chrono::steady_clock::time_point agora);

    std::chrono::seconds limiteOcioso_;
    LimitesWeb limites_;
    TentativasLogin tentativas_{limites_};
    mutable std::mutex mutex_;
    Mapa sessoes_;
    std::uint64_t usos_ = 0;
    // Each user's uploads, oldest first.
    std::unordered_map<std::int64_t, std::deque<EnvioWeb>> envios_;
};

} // namespace fw::web
