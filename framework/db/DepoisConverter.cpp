/*
 * Keeps one process-wide hook behind a mutex: setting it swaps in the new one and hands back the
 * old, while running it copies the hook and calls the copy.
 */
#include "framework/db/DepoisConverter.h"

#include <mutex>
#include <utility>

namespace fw {
namespace {

struct Gancho {
    std::mutex mutex;
    EventoDepoisConverter evento;
};

Gancho& GanchoDepoisConverter() {
    static Gancho gancho;
    return gancho;
}

} // namespace

EventoDepoisConverter SetDepoisConverter(EventoDepoisConverter evento) {
    auto& gancho = GanchoDepoisConverter();
    std::lock_guard trava(gancho.mutex);
    return std::exchange(gancho.evento, std::move(evento));
}

void ExecutarDepoisConverter(Conexao& con) {
    EventoDepoisConverter evento;
    {
        auto& gancho = GanchoDepoisConverter();
        std::lock_guard trava(gancho.mutex);
        // The copy keeps the callable alive even if another thread replaces the hook during the
        // call.
        evento = gancho.evento;
    }
    // Outside the lock: the hook may set another one.
    if (evento) evento(con);
}

} // namespace fw
