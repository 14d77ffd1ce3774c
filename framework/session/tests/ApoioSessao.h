#pragma once
// Helpers shared by the session tests.

#include "framework/base/Arquivos.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fw::teste {

inline std::unique_ptr<Sessao> NovaSessao(ModoExecucao modo = ModoExecucao::Desktop) {
    return std::make_unique<Sessao>(Conexao::Abrir("sqlite::memory:"), modo);
}

// Sets an environment variable for the scope.
class VariavelAmbiente {
public:
    VariavelAmbiente(std::string nome, const std::string& valor) : nome_(std::move(nome)) {
        ::setenv(nome_.c_str(), valor.c_str(), 1);
    }
    ~VariavelAmbiente() { ::unsetenv(nome_.c_str()); }
    VariavelAmbiente(const VariavelAmbiente&) = delete;
    VariavelAmbiente& operator=(const VariavelAmbiente&) = delete;

private:
    std::string nome_;
};

// Points the data folder elsewhere for the scope.
class PastaDadosTeste {
public:
    explicit PastaDadosTeste(const std::filesystem::path& pasta) : anterior_(PegarPastaDados()) {
        DefinirPastaDados(pasta);
    }
    ~PastaDadosTeste() { DefinirPastaDados(anterior_); }
    PastaDadosTeste(const PastaDadosTeste&) = delete;
    PastaDadosTeste& operator=(const PastaDadosTeste&) = delete;

private:
    std::filesystem::path anterior_;
};

} // namespace fw::teste
