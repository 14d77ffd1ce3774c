#pragma once
// A fresh database for one test: a SQLite file in a temporary folder, or, when VORN_TEST_DB names a
// PostgreSQL server, a private schema on it.
//
// Empty by default, for the tests of schema creation and of the tables a test declares itself. With
// `comEsquema` it starts with every declared table (what GarantirEsquema makes of the registry), and
// optionally the rows of a preparation, made cheaply: the process builds them once per set of declared
// tables and preparation; a SQLite test gets a copy of that file, a PostgreSQL test a schema of a pool
// that is put back as built after each test (the objects a test only added are dropped; a schema whose
// structure it changed otherwise is dropped instead).

#include "framework/db/Conexao.h"
#include "tests/support/PastaTemporaria.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fw::teste {

struct ComEsquemaDeclarado {};
inline constexpr ComEsquemaDeclarado comEsquema{};

// Rows every test of a kind starts with, written once per process on top of the declared tables (each
// test gets a copy, not a new run). The name tells preparations apart.
struct PreparoBanco {
    std::string nome;
    std::function<void(Conexao&)> preencher;
};

class BancoTeste {
public:
    BancoTeste();
    explicit BancoTeste(ComEsquemaDeclarado);
    BancoTeste(ComEsquemaDeclarado, const PreparoBanco& preparo);
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    // Every connection opened from this URL sees only this test's database.
    const std::string& Url() const { return url_; }
    std::unique_ptr<Conexao> Conectar() const { return Conexao::Abrir(url_); }
    bool EhPostgres() const { return !schema_.empty(); }
    const std::filesystem::path& Pasta() const { return pasta_.Caminho(); }

private:
    BancoTeste(ComEsquemaDeclarado, const PreparoBanco* preparo);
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
