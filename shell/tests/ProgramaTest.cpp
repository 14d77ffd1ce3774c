// The program run as a process, as a user runs it: `vorn classes` and `vorn menu` over the module libraries
// built for the tests, against a SQLite file of the test.

#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using vorn::teste::kModulosTeste;

using Resultado = vorn::teste::ResultadoPrograma;

// Each call starts a separate process in the test's own folder and hands back its exit code
// (codigo), standard output (saida) and error output (erros).
Resultado Executar(const fw::teste::PastaTemporaria& pasta, std::vector<std::string> argumentos) {
    return vorn::teste::ExecutarPrograma(pasta, std::move(argumentos));
}

// The line's fields, separated by blanks.
std::vector<std::string> Campos(const std::string& linha) {
    std::istringstream in(linha);
    std::vector<std::string> campos;
    // Extraction skips runs of blanks, so column padding does not matter, but a value holding a
    // blank would split in two. The rows compared below rely on one-word columns.
    for (std::string campo; in >> campo;)
        campos.push_back(campo);
    return campos;
}

// Returns the first line whose first field equals the class name exactly, so a longer name
// starting with it does not match. No match gives an empty vector, which the tests also use to
// prove that a class is absent.
std::vector<std::string> LinhaDaClasse(const std::string& saida, std::string_view classe) {
    std::istringstream in(saida);
    for (std::string linha; std::getline(in, linha);)
        if (auto campos = Campos(linha); !campos.empty() && campos[0] == classe) return campos;
    return {};
}

class ProgramaTest : public ::testing::Test {
protected:
    // No test here creates the `dados` folder: the program has to make it along with the database
    // file.
    std::string Banco() const { return "sqlite:" + (pasta_.Caminho() / "dados" / "vorn.db").string(); }

    fw::teste::PastaTemporaria pasta_;
};

TEST_F(ProgramaTest, BancoEPastaDeDadosSoDoDono) {
    const auto r = Executar(pasta_, {"--db", Banco(), "--modulos", kModulosTeste.string(), "db", "init"});
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    for (const auto& caminho : {pasta_.Caminho() / "dados", pasta_.Caminho() / "dados" / "vorn.db"}) {
        struct stat info {};
        // Must be fatal: info starts zeroed, so after a failed stat the mode would be 0 and the
        // permission check below would pass for a path that does not exist.
        ASSERT_EQ(::stat(caminho.c_str(), &info), 0) << caminho;
        // The octal mask 077 keeps the group and others bits. A folder of mode 0700 or a file of
        // mode 0600 gives 0; mode 0755 gives 055 and fails.
        EXPECT_EQ(info.st_mode & 077, 0u) << caminho << " is readable by others";
    }
}

TEST_F(ProgramaTest, ClassesMostraPapelEBibliotecaDeCadaClasse) {
    const auto r = Executar(pasta_, {"--db", Banco(), "--modulos", kModulosTeste.string(), "classes"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.erros, "");

    using Linha = std::vector<std::string>;
    // The whole row is compared, so an extra or missing column fails as well as a wrong role or
    // library.
    EXPECT_EQ(LinhaDaClasse(r.saida, "TVornDMTesteBiblioteca"),
              (Linha{"TVornDMTesteBiblioteca", "manutenção", "TesteBase"}));
    EXPECT_EQ(LinhaDaClasse(r.saida, "TVornDPTesteLista"),
              (Linha{"TVornDPTesteLista", "processo", "TesteLista"}));
    // A class that comes from no module library carries `framework` in the library column.
    EXPECT_EQ(LinhaDaClasse(r.saida, "TNurexDCEmpresa"), (Linha{"TNurexDCEmpresa", "consulta", "framework"}));
    // Declared for another module: opened, read and closed.
    EXPECT_TRUE(LinhaDaClasse(r.saida, "TDulmoDMTesteBiblioteca").empty());
}

// The libraries of the build open by name, so Bralo opens before Keltra, which it links: each class still
// names the library whose unit registered it.
TEST_F(ProgramaTest, ClassesDasBibliotecasDoProgramaNaBibliotecaQueAsRegistrou) {
    const auto modulos = kModulosTeste.parent_path() / "modulos";
    const auto r = Executar(pasta_, {"--db", Banco(), "--modulos", modulos.string(), "classes"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    const struct {
        const char* classe;
        const char* biblioteca;
    } casos[] = {
        {"TVornDMPlanoPadrao", "Keltra"}, {"TVornDMImplSaldoCtb", "Keltra"},
        {"TVornDMPlanoEspec", "Goskin"},  {"TVornDMCfgZeramentoCtb", "Hulto"},
        {"TVornDMCentroCusto", "Zemra"},  {"TVornDPGerarSaldoCtbIndividual", "Ruvel"},
    };
    for (const auto& c : casos) {
        const auto linha = LinhaDaClasse(r.saida, c.classe);
        // The line must be known to exist before back() reads it, as back() on an empty vector is
        // undefined.
        ASSERT_FALSE(linha.empty()) << c.classe << "\n" << r.saida;
        EXPECT_EQ(linha.back(), c.biblioteca) << c.classe;
    }
}

// The search text starts with a line break, which pins the heading to the start of a line, and its
// three lines must be adjacent. Each level is indented by two more blanks.
TEST_F(ProgramaTest, MenuMostraAArvoreComAsAcoesDasBibliotecas) {
    const auto r = Executar(pasta_, {"--db", Banco(), "--modulos", kModulosTeste.string(), "menu"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.erros, "");
    // The action of TesteLista hangs under the one of the library it links.
    EXPECT_NE(r.saida.find("\nTestes de biblioteca\n"
                           "  Teste de biblioteca [actTVornDMTesteBiblioteca]\n"
                           "    Teste de lista [actTVornDPTesteLista]\n"),
              std::string::npos)
        << r.saida;
}

TEST_F(ProgramaTest, BibliotecaQuebradaEhRelatadaEOProgramaSegue) {
    // This must come before the copy: it makes the `modulos` folder, and copy_file does not create
    // missing folders.
    pasta_.Criar("modulos/libQuebrada.so", "não é uma biblioteca");
    std::filesystem::copy_file(kModulosTeste / "libTesteBase.so",
                               pasta_.Caminho() / "modulos/libTesteBase.so");

    // The relative folder name is resolved against the process's working directory, the test's
    // folder. Exit code 1 reports the broken file, yet the class of the good library is still
    // listed.
    const auto r = Executar(pasta_, {"--db", Banco(), "--modulos", "modulos", "classes"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.erros.find("libQuebrada.so"), std::string::npos) << r.erros;
    EXPECT_EQ(LinhaDaClasse(r.saida, "TVornDMTesteBiblioteca"),
              (std::vector<std::string>{"TVornDMTesteBiblioteca", "manutenção", "TesteBase"}));
}

// Unlike one broken library, a missing folder stops the command before it lists anything, so the
// standard output stays empty.
TEST_F(ProgramaTest, PastaDeModulosInexistenteEhErro) {
    const auto r = Executar(pasta_, {"--db", Banco(), "--modulos", "nao-existe", "classes"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.erros.find("nao-existe"), std::string::npos) << r.erros;
    EXPECT_EQ(r.saida, "");
}

// Without --modulos the program opens the libraries beside it, which this module's build puts there.
TEST_F(ProgramaTest, PastaPadraoFicaAoLadoDoPrograma) {
    const auto r = Executar(pasta_, {"--db", Banco(), "classes"});
    EXPECT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.erros, "");
    // The test class lives in the test libraries' folder, so its absence shows that the default
    // folder is a different one.
    EXPECT_TRUE(LinhaDaClasse(r.saida, "TVornDMTesteBiblioteca").empty());
}

// Usage errors exit with 2, apart from the 1 of failures while running. The cases are an unknown
// option, a port that is not a number, a negative count and no arguments at all.
TEST_F(ProgramaTest, OpcaoErradaSaiComDoisEAjudaComZero) {
    const std::vector<std::string> errados[] = {
        {"--opcao-que-nao-existe", "classes"}, {"serve", "--port", "porta"}, {"demo", "--entries", "-5"}, {}};
    for (const auto& argumentos : errados) {
        const auto r = Executar(pasta_, argumentos);
        EXPECT_EQ(r.codigo, 2) << r.erros;
        EXPECT_FALSE(r.erros.empty());
    }
    EXPECT_EQ(Executar(pasta_, {"--help"}).codigo, 0);
}

} // namespace
