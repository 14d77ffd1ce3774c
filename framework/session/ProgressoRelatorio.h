#pragma once
// The progress of a report's loop on the session: "record i of n", and whether the user asked to stop.

#include "framework/messages/Progresso.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

class Sessao;

// A session service: keeps one progress (from Sessao::CriarProgresso) while the same report counts up.
class ProgressoRelatorio {
public:
    explicit ProgressoRelatorio(Sessao& sessao);

    // A new progress starts when the report, its n, or a smaller i says a new run began. True when the
    // user cancelled.
    bool Mostrar(const std::string& relatorio, std::int64_t i, std::int64_t n);
    // Drops the progress; the next call starts a new one (the session's kind of progress changed).
    void Encerrar();

private:
    Sessao& sessao_;
    std::unique_ptr<IProgresso> progresso_;
    std::string relatorio_;
    std::int64_t total_ = 0;
    std::int64_t posicao_ = 0;
};

// ProgressoRelatorio::Mostrar on the current session's service.
bool CSLShowProgress(const std::string& relatorio, std::int64_t i, std::int64_t n);

} // namespace fw
