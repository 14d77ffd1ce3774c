#pragma once
// Whether a session's screens are shown by the browser: a web session or a cloud one (a web session is not
// a cloud session here, so asking for cloud alone leaves the browser out).

#include "framework/session/Sessao.h"

namespace fw {

inline bool NoNavegador(const Sessao& sessao) {
    return sessao.EhCloud() || sessao.Modo() == ModoExecucao::Web;
}

} // namespace fw
