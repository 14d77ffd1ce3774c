// `vorn serve` started, as a process, in a folder without data/ on a database kept elsewhere: the main
// menu's settings file goes into a data folder made for it, readable by its owner only. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/dm/BibliotecasModulo.h"
#include "framework/siblings/AcessoUsuario.h"
#include "shell/ComandoDb.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vorn {
namespace {

// Prepares a demo database with no entries and an administrator, starts the server as a child
// process in an empty folder, and asks it for the menu over HTTP. The child's output goes to a
// file that the parent polls, both to know that the server is up and to learn its port. The test
// then looks at what the server left on disk, and the teardown stops the child before the database
// and folders go away.
const std::filesystem::path kProgramaMenu = VORN_EXECUTAVEL;
const std::filesystem::path kPastaModulosMenu =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";
constexpr const char* kSenhaMenu = "senha-do-menu-1";

class MenuSemPastaDadosTest : public ::testing::Test {
protected:
    void SetUp() override {
        bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosMenu, "npmVorn");
        std::ostringstream saida;
        ASSERT_EQ(PreencherDemo(banco_.Url(), {.lancamentos = 0}, saida), 0) << saida.str();
        auto con = banco_.Conectar();
        fw::CriarUsuario(*con, {.login = "menu", .senha = kSenhaMenu, .administrador = true});
        std::filesystem::create_directory(inicio_);
    }

    // A pid of -1 means that no child was started, and passing it to kill would signal every
    // process the user may reach. Waiting after SIGTERM lets the server finish before the members
    // it uses are destroyed.
    void TearDown() override {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    // The server started in `inicio_`, and the menu a user gets from it.
    nlohmann::json Menu() {
        const auto saida = pasta_.Caminho() / "saida.txt";
        pid_ = ::fork();
        // The child leaves through _exit when a step fails, so it never runs the test program's
        // own exit handlers. The output file is opened before the chdir, which makes inicio_ the
        // folder where the server looks for data.
        if (pid_ == 0) {
            const int arquivo = ::open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (arquivo < 0 || ::chdir(inicio_.c_str()) != 0 || ::dup2(arquivo, 1) < 0 ||
                ::dup2(arquivo, 2) < 0)
                ::_exit(126);
            // Named strings keep the pointers given to execl valid. Port 0 lets the system pick a
            // free port.
            const std::string programa = kProgramaMenu.string(), modulos = kPastaModulosMenu.string(),
                              url = banco_.Url();
            ::execl(programa.c_str(), programa.c_str(), "--modulos", modulos.c_str(), "--db", url.c_str(),
                    "serve", "--port", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::string texto;
        while ((texto = fw::teste::PastaTemporaria::Ler(saida)).find("no ar em http://127.0.0.1:") ==
               std::string::npos) {
            // With WNOHANG, waitpid gives 0 while the child runs; another result ends the wait at
            // once instead of after 120 seconds.
            if (std::chrono::steady_clock::now() > limite || ::waitpid(pid_, nullptr, WNOHANG) != 0) {
                ADD_FAILURE() << "o servidor não subiu: " << texto;
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const auto inicio = texto.find("http://127.0.0.1:") + 17;
        fw::teste::ClienteWeb cliente(std::stoi(texto.substr(inicio, texto.find('/', inicio) - inicio)));
        EXPECT_EQ(cliente.Login("menu", kSenhaMenu).status, 200);
        const auto r = cliente.Get("/api/menu");
        EXPECT_EQ(r.status, 200) << r.corpo;
        return r.json;
    }

    // Gives "" for the empty JSON of a failed start, so the caption comparison fails without an
    // exception.
    static std::string Caption(const nlohmann::json& menu) {
        return menu.contains("formulario") && menu["formulario"].is_object()
                   ? menu["formulario"].value("caption", "")
                   : "";
    }

    // inicio_ and dados_ are built from pasta_, so it must be declared before them.
    fw::teste::PastaTemporaria pasta_;
    std::filesystem::path inicio_ = pasta_.Caminho() / "inicio";
    std::filesystem::path dados_ = inicio_ / "data";
    fw::BibliotecasModulo bibliotecas_;
    fw::teste::BancoTeste banco_;
    pid_t pid_ = -1;
};

TEST_F(MenuSemPastaDadosTest, PastaDeDadosCriadaSoParaODono) {
    ASSERT_FALSE(std::filesystem::exists(dados_));
    EXPECT_EQ(Caption(Menu()), "Contabilidade - Morvane");
    ASSERT_TRUE(std::filesystem::is_directory(dados_));
    // The mask keeps the nine rwx bits, which must be exactly 0700.
    EXPECT_EQ(std::filesystem::status(dados_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(dados_ / "Morvane.ini"));
}

} // namespace
} // namespace vorn
