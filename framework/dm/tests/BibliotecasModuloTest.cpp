// Opening the module libraries of a folder: only those that name the module stay open, their classes are
// registered while they are open, and files the linker refuses are reported. The libraries are built for
// these tests: TesteBase ("npmVorn"), TesteOutro ("npmDulmo") and TesteLista ("npmTirun, NPMVORN", which
// links TesteBase).

#include "framework/dm/BibliotecasModulo.h"
#include "framework/base/Erros.h"
#include "framework/dm/Registro.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fw {
namespace {

const std::filesystem::path kPasta = VORN_PASTA_MODULOS_TESTE;

// Keeps the order of the set, so the comparisons below check the opening order as well as the
// contents.
std::vector<std::string> Nomes(const auto& bibliotecas) {
    std::vector<std::string> nomes;
    for (const auto& b : bibliotecas)
        nomes.push_back(b.nome);
    return nomes;
}

// Asks the class registry and not the set of libraries, so it shows whether a library's
// registrations are really in effect.
bool Registrada(std::string_view classe) {
    return AcharClasse(classe) != nullptr;
}

// An item has to match the module whole once the blanks around it are dropped: "npmVornX" and "npm
// Vorn" do not name "npmVorn", and a blank alone separates nothing. Empty items are skipped, so
// even an empty module name is not found in ";".
TEST(ModuloDeclaradoTest, ItensSeparadosPorPontoEVirgulaOuVirgulaSemCaixa) {
    struct Caso {
        std::string_view declaracao;
        std::string_view modulo;
        bool nomeia;
    };
    const Caso casos[] = {
        {"npmVorn", "npmVorn", true},
        {"NPMVORN", "npmVorn", true},
        {"npmDulmo;npmVorn", "npmVorn", true},
        {"npmDulmo, npmVorn ", "npmVorn", true},
        {"npmVorn;", "npmVorn", true},
        {"npmDulmo", "npmVorn", false},
        {"npmVornX", "npmVorn", false},
        {"npm Vorn", "npmVorn", false},
        {"npmDulmo npmVorn", "npmVorn", false},
        {"", "npmVorn", false},
        {";,", "npmVorn", false},
        {";", "", false},
        {"", "", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ModuloDeclarado(c.declaracao, c.modulo), c.nomeia)
            << '"' << c.declaracao << "\" / \"" << c.modulo << '"';
}

TEST(NomeBibliotecaTest, SemPrefixoESufixo) {
    EXPECT_EQ(NomeBiblioteca("/x/libKeltra.so"), "Keltra");
    EXPECT_EQ(NomeBiblioteca("Ruvel.so"), "Ruvel");
    // Dropping both "lib" and ".so" would leave no name here, so the prefix stays.
    EXPECT_EQ(NomeBiblioteca("lib.so"), "lib");
}

TEST(CarregarBibliotecasTest, AbreSoAsDoModuloERegistraSuasClassesAteFechar) {
    // Must hold first: were the class already registered, finding it after the opening would prove
    // nothing.
    ASSERT_FALSE(Registrada("TVornDMTesteBiblioteca"));
    {
        auto bibliotecas = CarregarBibliotecas(kPasta, "npmVorn");
        // TesteLista is kept for the second item of its declaration, whatever its case. The order
        // is by name, which a directory listing does not promise.
        EXPECT_EQ(Nomes(bibliotecas.Abertas()),
                  (std::vector<std::string>{"TesteBase", "TesteLista", "TesteProcesso"}));
        EXPECT_EQ(Nomes(bibliotecas.Ignoradas()), std::vector<std::string>{"TesteOutro"});
        EXPECT_EQ(bibliotecas.Ignoradas().at(0).modulo, "npmDulmo");
        EXPECT_TRUE(bibliotecas.Falhas().empty());
        // The declaration is kept as the library wrote it, with its blank and its capitals, not
        // reduced to the item that matched.
        EXPECT_EQ(bibliotecas.Abertas().at(1).modulo, "npmTirun, NPMVORN");

        EXPECT_TRUE(Registrada("TVornDMTesteBiblioteca"));
        EXPECT_TRUE(Registrada("TVornDPTesteLista"));
        // The library of the other module did not stay open, so its class must not be in the
        // registry.
        EXPECT_FALSE(Registrada("TDulmoDMTesteBiblioteca"));

        // Asserted before the pointer is used, since a class of no open library gives nullptr.
        ASSERT_NE(bibliotecas.BibliotecaDaClasse("vorndmtestebiblioteca"), nullptr);
        EXPECT_EQ(bibliotecas.BibliotecaDaClasse("vorndmtestebiblioteca")->nome, "TesteBase");
        ASSERT_NE(bibliotecas.BibliotecaDaClasse("TVornDPTesteLista"), nullptr);
        EXPECT_EQ(bibliotecas.BibliotecaDaClasse("TVornDPTesteLista")->nome, "TesteLista");
        // Registered by the framework before any library opened.
        ASSERT_TRUE(Registrada("TNurexDMEmpresa"));
        EXPECT_EQ(bibliotecas.BibliotecaDaClasse("TNurexDMEmpresa"), nullptr);
        // Any case, without the leading "T" or with one more.
        const struct {
            const char* classe;
            const char* biblioteca; // nullptr: none
        } formas[] = {{"TVORNDPTESTELISTA", "TesteLista"},
                      {"VornDPTesteLista", "TesteLista"},
                      {"TTVornDPTesteLista", "TesteLista"},
                      {"VornDMTesteBiblioteca", "TesteBase"},
                      {"XVornDPTesteLista", nullptr},
                      {"TVornDPTesteList", nullptr},
                      {"", nullptr}};
        for (const auto& f : formas) {
            // Both sides turn "none" into "-", so a missing library compares as text and no null
            // pointer is read.
            const auto* achada = bibliotecas.BibliotecaDaClasse(f.classe);
            EXPECT_EQ(achada ? achada->nome : "-", f.biblioteca ? f.biblioteca : "-") << f.classe;
        }

        // Moving the set keeps the libraries open; the moved-from one has nothing left to close.
        BibliotecasModulo movidas = std::move(bibliotecas);
        // Closing the moved-from set must leave the registry alone; otherwise the classes would
        // vanish while the new owner still lists their libraries.
        bibliotecas.Fechar();
        EXPECT_TRUE(Registrada("TVornDPTesteLista"));
        EXPECT_EQ(movidas.Abertas().size(), 3U);
        ASSERT_NE(movidas.BibliotecaDaClasse("TVornDPTesteLista"), nullptr);
        EXPECT_EQ(movidas.BibliotecaDaClasse("TVornDPTesteLista")->nome, "TesteLista");
        EXPECT_EQ(bibliotecas.BibliotecaDaClasse("TVornDPTesteLista"), nullptr);
    }
    // The set that took over the libraries ended with the scope, and its destructor closed them
    // and took their classes out of the registry.
    EXPECT_FALSE(Registrada("TVornDMTesteBiblioteca"));
    EXPECT_FALSE(Registrada("TVornDPTesteLista"));

    // Opened again after being closed, the library registers its classes again.
    auto denovo = CarregarBibliotecas(kPasta, "npmVorn");
    EXPECT_TRUE(Registrada("TVornDMTesteBiblioteca"));
    // An explicit close takes effect at once, without waiting for the destructor, and empties the
    // list of open libraries.
    denovo.Fechar();
    EXPECT_FALSE(Registrada("TVornDMTesteBiblioteca"));
    EXPECT_TRUE(denovo.Abertas().empty());
}

// The roles are swapped: the three libraries that were open for "npmVorn" are now the ignored
// ones. Their classes must be out of the registry while the set is still alive, including those of
// TesteBase, which TesteLista links.
TEST(CarregarBibliotecasTest, BibliotecasDeOutroModuloFechamNaHora) {
    auto bibliotecas = CarregarBibliotecas(kPasta, "npmDulmo");
    EXPECT_EQ(Nomes(bibliotecas.Abertas()), std::vector<std::string>{"TesteOutro"});
    EXPECT_EQ(Nomes(bibliotecas.Ignoradas()),
              (std::vector<std::string>{"TesteBase", "TesteLista", "TesteProcesso"}));
    EXPECT_TRUE(Registrada("TDulmoDMTesteBiblioteca"));
    EXPECT_FALSE(Registrada("TVornDMTesteBiblioteca"));
    EXPECT_FALSE(Registrada("TVornDPTesteLista"));
}

TEST(CarregarBibliotecasTest, PrimeirasAbremAntesDasOutras) {
    // The preferred name matches in any case. TesteLista moves to the front and the others follow
    // in name order.
    auto bibliotecas = CarregarBibliotecas(kPasta, "npmVorn", {"testelista"});
    EXPECT_EQ(Nomes(bibliotecas.Abertas()),
              (std::vector<std::string>{"TesteLista", "TesteBase", "TesteProcesso"}));
    // Opening TesteLista loaded the library it links, whose classes still count as that library's.
    ASSERT_NE(bibliotecas.BibliotecaDaClasse("TVornDMTesteBiblioteca"), nullptr);
    EXPECT_EQ(bibliotecas.BibliotecaDaClasse("TVornDMTesteBiblioteca")->nome, "TesteBase");
    ASSERT_NE(bibliotecas.BibliotecaDaClasse("TVornDPTesteLista"), nullptr);
    EXPECT_EQ(bibliotecas.BibliotecaDaClasse("TVornDPTesteLista")->nome, "TesteLista");
    // Position 1 is TesteBase and position 0 TesteLista, as the order above shows.
    const auto& base = bibliotecas.Abertas().at(1).classes;
    EXPECT_NE(std::find(base.begin(), base.end(), "TVornDMTesteBiblioteca"), base.end());
    const auto& lista = bibliotecas.Abertas().at(0).classes;
    // Crediting TesteLista with whatever got registered while it opened would wrongly list the
    // class of TesteBase here.
    EXPECT_EQ(std::find(lista.begin(), lista.end(), "TVornDMTesteBiblioteca"), lista.end());
}

TEST(CarregarBibliotecasTest, ArquivoQuebradoEhRelatadoEOsOutrosAbrem) {
    teste::PastaTemporaria pasta;
    // A real copy is needed: a symbolic link in the folder would not be opened.
    std::filesystem::copy_file(kPasta / "libTesteBase.so", pasta.Caminho() / "libTesteBase.so");
    // The name is that of a library but the content is plain text, so the attempt to open it
    // fails.
    const auto quebrada = pasta.Criar("libQuebrada.so", "isto não é uma biblioteca");
    // Neither a file of another kind nor one in a subfolder is opened.
    pasta.Criar("leia-me.txt", "nada");
    pasta.Criar("sub/libFunda.so", "nada");

    auto bibliotecas = CarregarBibliotecas(pasta.Caminho(), "npmVorn");
    // A single failure also shows that the two files above were not tried, as "nada" is no library
    // either.
    ASSERT_EQ(bibliotecas.Falhas().size(), 1U);
    EXPECT_EQ(bibliotecas.Falhas()[0].arquivo.filename().string(), "libQuebrada.so");
    EXPECT_NE(bibliotecas.Falhas()[0].mensagem.find("libQuebrada.so"), std::string::npos)
        << bibliotecas.Falhas()[0].mensagem;
    // The broken file neither throws nor stops the opening of the good one.
    EXPECT_EQ(Nomes(bibliotecas.Abertas()), std::vector<std::string>{"TesteBase"});
    EXPECT_TRUE(Registrada("TVornDMTesteBiblioteca"));
}

TEST(CarregarBibliotecasTest, LinkNaPastaNaoEhAberto) {
    teste::PastaTemporaria pasta;
    // The target is a library that opens well from its own folder, so being a link is the one
    // reason for it to be left out. It does not count as a failure either.
    std::filesystem::create_symlink(kPasta / "libTesteBase.so", pasta.Caminho() / "libTesteBase.so");

    auto bibliotecas = CarregarBibliotecas(pasta.Caminho(), "npmVorn");
    EXPECT_TRUE(bibliotecas.Abertas().empty());
    EXPECT_TRUE(bibliotecas.Falhas().empty());
    EXPECT_FALSE(Registrada("TVornDMTesteBiblioteca"));
}

TEST(CarregarBibliotecasTest, PastaInexistenteEhErroQueANomeia) {
    teste::PastaTemporaria pasta;
    const auto inexistente = pasta.Caminho() / "modulos";
    try {
        CarregarBibliotecas(inexistente, "npmVorn");
        FAIL() << "sem erro";
    } catch (const ENError& e) {
        // The path has to be in the message, which is why the error is caught here instead of with
        // EXPECT_THROW.
        EXPECT_NE(std::string(e.what()).find(inexistente.string()), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace fw
