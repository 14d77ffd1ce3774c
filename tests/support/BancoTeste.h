#pragma once
// A fresh database for one test: a SQLite file in a temporary folder, or, when VORN_TEST_DB names a
// PostgreSQL server, a private schema on it.
//
// Empty by default, for the tests of schema creation and of the tables a test declares itself. With
// `comEsquema` it starts with every declared table (what GarantirEsquema makes of the registry), made
// cheaply: the process builds the schema once per set of declared tables; a SQLite test gets a copy of
// that file, a PostgreSQL test a schema of a pool that is emptied after each test (and dropped instead
// when the test changed its structure).

#include "framework/db/Conexao.h"
#include "tests/support/PastaTemporaria.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fw::teste {

struct ComEsquemaDeclarado {};
inline constexpr ComEsquemaDeclarado comEsquema{};

class BancoTeste {
public:
    BancoTeste();
    explicit BancoTeste(ComEsquemaDeclarado);
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    // Every connection opened from this URL sees only this test's database.
    const std::string& Url() const { return url_; }
    std::unique_ptr<Conexao> Conectar() const { return Conexao::Abrir(url_); }
    bool EhPostgres() const { return !schema_.empty(); }
    const std::filesystem::path& Pasta() const { return pasta_.Caminho(); }

private:
    void UsarSchema(std::string schema);

    std::string url_;
    std::string urlBase_;
    std::string schema_;
    // The pool's key of the declared tables the schema was made from; empty for an empty schema.
    std::string assinatura_;
    PastaTemporaria pasta_;
};

// "SQLite" or "PostgreSQL", for test output.
std::string NomeBancoTeste();

} // namespace fw::teste
