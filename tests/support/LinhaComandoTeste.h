#pragma once
// The program run as a separate process, as a user or a script runs it, in a folder of the test and over
// the test's database (SQLite, or PostgreSQL with VORN_TEST_DB), its output and errors read back.
//
// The database starts as `vorn db init` leaves it, without a run of it: the program's module libraries are
// loaded in the test's process too (their tables are part of the database's key), and the declared tables
// with the after-conversion hook are prepared once per process; each test gets a copy (see BancoTeste).

#include "framework/dm/BibliotecasModulo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fw::teste {

struct ResultadoPrograma {
    int codigo = -1;
    std::string saida;
    std::string erros;
};

// Runs the program with the arguments in the folder; its output and errors go through files of the folder.
ResultadoPrograma ExecutarPrograma(const std::filesystem::path& programa, const PastaTemporaria& pasta,
                                   std::vector<std::string> argumentos);

// What `vorn db init` makes on top of the declared tables: the after-conversion hook's rows.
const PreparoBanco& PreparoBancoIniciado();

class LinhaComandoTeste {
public:
    // `modulos` holds the libraries the program loads, under the module `modulo`.
    LinhaComandoTeste(std::filesystem::path programa, std::filesystem::path modulos, std::string_view modulo);

    // The program on the test's database and libraries (`--db`, `--modulos`), then the arguments.
    ResultadoPrograma Vorn(std::vector<std::string> argumentos) const;
    const BancoTeste& Banco() const { return banco_; }
    const PastaTemporaria& Pasta() const { return pasta_; }

private:
    std::filesystem::path programa_;
    std::filesystem::path modulos_;
    PastaTemporaria pasta_;
    // Before the database, whose key holds their tables; closed last, after the database.
    BibliotecasModulo bibliotecas_;
    BancoTeste banco_;
};

} // namespace fw::teste
