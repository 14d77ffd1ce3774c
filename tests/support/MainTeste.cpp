// The test programs' entry. Each process works in a data folder of its own (settings, users' files, the
// files processes write), so that no test reads settings a developer's `vorn demo` left in the build folder
// and shards running side by side never share a file. Password hashes cost the least libsodium allows: at
// the logins' cost the tests' users and logins took a fifth of their CPU (the hashes' own tests set it back).
// Their SQLite databases are thrown away, so they never wait for the disk.

#include "framework/base/Arquivos.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/siblings/SenhaUsuario.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const fw::teste::PastaTemporaria pasta;
    const auto dados = pasta.Caminho() / "data";
    std::filesystem::create_directories(dados);
    fw::DefinirPastaDados(dados);
    fw::DefinirCustoHashSenha(fw::CustoHashSenha::Minimo);
    fw::ConexaoSQLite::DefinirSemDescargaEmDisco();
    return RUN_ALL_TESTS();
}
