#pragma once
// The databases a screen benchmark compares on: a SQLite file `<nome>.db` in `pasta` and, with VORN_BENCH_DB,
// a PostgreSQL schema of its own, each with a session. `B` has at least `nome`, `esquema` and `sessao`.

#include "bench/EsquemaBench.h"
#include "framework/session/Sessao.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bench {

template <class B>
std::vector<std::unique_ptr<B>> AbrirBasesBench(const std::filesystem::path& pasta, const std::string& nome) {
    std::vector<std::unique_ptr<B>> bases;
    auto sqlite = std::make_unique<B>();
    sqlite->nome = "sqlite";
    sqlite->sessao =
        std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + (pasta / (nome + ".db")).string()));
    bases.push_back(std::move(sqlite));
    if (const auto url = UrlPostgres(); !url.empty()) {
        auto pg = std::make_unique<B>();
        pg->nome = "postgres";
        pg->esquema.emplace(url, nome);
        pg->sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir(pg->esquema->Url()));
        bases.push_back(std::move(pg));
    }
    return bases;
}

} // namespace bench
