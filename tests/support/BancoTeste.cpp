#include "tests/support/BancoTeste.h"

#include <atomic>
#include <cstdlib>
#include <fmt/format.h>
#include <random>
#include <unistd.h>

namespace fw::teste {

namespace {

std::string UrlServidor() {
    const char* v = std::getenv("VORN_TEST_DB");
    std::string url = v ? v : "";
    return url.rfind("postgres", 0) == 0 ? url : std::string();
}

std::string NomeUnico(const char* prefixo) {
    static std::atomic<int> contador{0};
    std::random_device rd;
    return fmt::format("{}{}_{}_{:x}", prefixo, getpid(), contador++, rd() & 0xffffff);
}

} // namespace

std::string NomeBancoTeste() {
    return UrlServidor().empty() ? "SQLite" : "PostgreSQL";
}

BancoTeste::BancoTeste() {
    urlBase_ = UrlServidor();
    if (urlBase_.empty()) {
        url_ = "sqlite:" + (pasta_.Caminho() / "teste.db").string();
        return;
    }
    schema_ = NomeUnico("t_");
    Conexao::Abrir(urlBase_)->ExecuteDirect("CREATE SCHEMA " + schema_);
    char sep = urlBase_.find('?') == std::string::npos ? '?' : '&';
    url_ = fmt::format("{}{}options=-csearch_path%3D{}%2Cpublic", urlBase_, sep, schema_);
}

BancoTeste::~BancoTeste() {
    if (!schema_.empty()) {
        try {
            Conexao::Abrir(urlBase_)->ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
        } catch (...) {
            // A leftover schema is harmless in a throwaway test cluster.
        }
    }
}

} // namespace fw::teste
