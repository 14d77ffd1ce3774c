#include "framework/db/SessoesGuardadasPostgres.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <libpq-fe.h>
#include <mutex>
#include <utility>

namespace fw {

namespace {

// Enough for the connections one test holds at once; the oldest go first.
constexpr std::size_t kSessoesGuardadasMax = 8;

class SessoesGuardadas {
public:
    // Never destroyed: connections held by other statics are closed after it at exit.
    static SessoesGuardadas& Instancia() {
        static auto& sessoes = *new SessoesGuardadas;
        return sessoes;
    }

    void Ligar() {
        std::lock_guard trava(mutex_);
        ligado_ = true;
    }

    PGconn* Tomar(const std::string& url) {
        std::lock_guard trava(mutex_);
        const auto it = std::find_if(guardadas_.rbegin(), guardadas_.rend(),
                                     [&](const auto& g) { return g.first == url; });
        if (it == guardadas_.rend()) return nullptr;
        PGconn* pg = it->second;
        guardadas_.erase(std::next(it).base());
        return pg;
    }

    bool Guardar(const std::string& url, PGconn* pg) {
        if (!Ligado() || !Reiniciada(pg)) return false;
        std::lock_guard trava(mutex_);
        guardadas_.emplace_back(url, pg);
        if (guardadas_.size() > kSessoesGuardadasMax) {
            PQfinish(guardadas_.front().second);
            guardadas_.pop_front();
        }
        return true;
    }

private:
    SessoesGuardadas() = default;

    bool Ligado() {
        std::lock_guard trava(mutex_);
        return ligado_;
    }

    // Settings, prepared statements, temporary tables, advisory locks and listens go; a session the
    // server ended, or one inside a transaction, is not kept.
    static bool Reiniciada(PGconn* pg) {
        if (PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE) return false;
        PGresult* r = PQexec(pg, "DISCARD ALL");
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok && PQtransactionStatus(pg) == PQTRANS_IDLE;
    }

    std::mutex mutex_;
    bool ligado_ = false;
    std::deque<std::pair<std::string, PGconn*>> guardadas_;
};

} // namespace

void GuardarSessoesPostgres() {
    SessoesGuardadas::Instancia().Ligar();
}

PGconn* TomarSessaoGuardada(const std::string& url) {
    return SessoesGuardadas::Instancia().Tomar(url);
}

bool GuardarSessao(const std::string& url, PGconn* pg) {
    return SessoesGuardadas::Instancia().Guardar(url, pg);
}

} // namespace fw
