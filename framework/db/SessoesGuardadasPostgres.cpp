#include "framework/db/SessoesGuardadasPostgres.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <libpq-fe.h>
#include <mutex>
#include <unistd.h>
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
        EsquecerHerdadas();
        const auto it = std::find_if(guardadas_.rbegin(), guardadas_.rend(),
                                     [&](const Guardada& g) { return g.url == url; });
        if (it == guardadas_.rend()) return nullptr;
        PGconn* pg = it->pg;
        guardadas_.erase(std::next(it).base());
        return pg;
    }

    bool Guardar(const std::string& url, PGconn* pg) {
        if (!Ligado() || !Reiniciada(pg)) return false;
        std::lock_guard trava(mutex_);
        EsquecerHerdadas();
        guardadas_.push_back({url, pg, ::getpid()});
        if (guardadas_.size() > kSessoesGuardadasMax) {
            PQfinish(guardadas_.front().pg);
            guardadas_.pop_front();
        }
        return true;
    }

private:
    struct Guardada {
        std::string url;
        PGconn* pg;
        // The process that kept it: a forked child inherits the parent's sockets with its memory.
        pid_t dono;
    };

    SessoesGuardadas() = default;

    // In a forked child, the parent's kept sessions are left to the parent, not closed: closing one would
    // end the parent's session, and using one would share it with the parent (and keep a killed child's
    // transaction, with its locks, open for as long as the parent lives).
    void EsquecerHerdadas() {
        const pid_t eu = ::getpid();
        std::erase_if(guardadas_, [eu](const Guardada& g) { return g.dono != eu; });
    }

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
    std::deque<Guardada> guardadas_;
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
