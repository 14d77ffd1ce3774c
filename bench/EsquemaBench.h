#pragma once
// A PostgreSQL schema of the benchmark's own (vorn_bench_<pid>_<name>) on the server of VORN_BENCH_DB, made
// afresh on demand and dropped at the end, and the URL whose connections work in it.

#include "framework/db/Conexao.h"

#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace bench {

// VORN_BENCH_DB when it is a postgresql:// URL; empty otherwise.
inline std::string UrlPostgres() {
    const char* texto = std::getenv("VORN_BENCH_DB");
    const std::string url = texto ? texto : "";
    return url.rfind("postgres", 0) == 0 ? url : std::string();
}

class EsquemaBench {
public:
    // The name is the benchmark's own constant, never outside input.
    EsquemaBench(std::string urlServidor, const std::string& nome)
        : urlServidor_(std::move(urlServidor)), nome_(fmt::format("vorn_bench_{}_{}", ::getpid(), nome)) {
        const char separador = urlServidor_.find('?') == std::string::npos ? '?' : '&';
        url_ = fmt::format("{}{}options=-csearch_path%3D{}", urlServidor_, separador, nome_);
        Recriar();
    }
    ~EsquemaBench() {
        try {
            Admin().ExecuteDirect("DROP SCHEMA IF EXISTS " + nome_ + " CASCADE");
        } catch (const std::exception& e) {
            fmt::print(stderr, "could not drop schema {}: {}\n", nome_, e.what());
        }
    }
    EsquemaBench(const EsquemaBench&) = delete;
    EsquemaBench& operator=(const EsquemaBench&) = delete;

    // An empty schema: what an earlier pass left is dropped with the old one. Close its connections first.
    void Recriar() {
        auto& admin = Admin();
        admin.ExecuteDirect("SET client_min_messages TO WARNING");
        admin.ExecuteDirect("DROP SCHEMA IF EXISTS " + nome_ + " CASCADE");
        admin.ExecuteDirect("CREATE SCHEMA " + nome_);
    }
    const std::string& Url() const { return url_; }
    const std::string& Nome() const { return nome_; }

private:
    fw::Conexao& Admin() {
        if (!admin_) admin_ = fw::Conexao::Abrir(urlServidor_);
        return *admin_;
    }
    std::string urlServidor_, nome_, url_;
    std::unique_ptr<fw::Conexao> admin_;
};

} // namespace bench
