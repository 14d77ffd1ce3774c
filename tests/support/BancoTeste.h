#pragma once
// A fresh empty database for one test: a SQLite file in a temporary folder, or, when VORN_TEST_DB names a
// PostgreSQL server, a private schema on it that is dropped afterwards.

#include "framework/db/Conexao.h"
#include "tests/support/PastaTemporaria.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fw::teste {

class BancoTeste {
public:
    BancoTeste();
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    // Every connection opened from this URL sees only this test's database.
    const std::string& Url() const { return url_; }
    std::unique_ptr<Conexao> Conectar() const { return Conexao::Abrir(url_); }
    bool EhPostgres() const { return !schema_.empty(); }
    const std::filesystem::path& Pasta() const { return pasta_.Caminho(); }

private:
    std::string url_;
    std::string urlBase_;
    std::string schema_;
    PastaTemporaria pasta_;
};

// "SQLite" or "PostgreSQL", for test output.
std::string NomeBancoTeste();

} // namespace fw::teste
