// `vorn serve` run as a process on a fresh folder, as a newcomer starts it: the demonstration installation is
// made, the address and passwords printed, and the browser's calls answered over HTTP.

#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using fw::teste::ClienteWeb;
using fw::teste::PastaTemporaria;

const std::filesystem::path kPrograma = VORN_EXECUTAVEL;
using vorn::teste::kModulosTeste;

// One `vorn serve` for the suite: its start (the first-start demonstration) is most of a test's time, and
// the tests use users and rows of their own.
class ServeTest : public ::testing::Test {
protected:
    struct Servidor {
        PastaTemporaria pasta;
        std::filesystem::path saida = pasta.Caminho() / "saida.txt";
        pid_t pid = -1;
        int porta = 0;
        // Why it did not start; empty once it listens.
        std::string erro;
    };

    static void SetUpTestSuite() {
        servidor_ = std::make_unique<Servidor>();
        Iniciar(*servidor_);
    }

    static void TearDownTestSuite() {
        if (servidor_->pid > 0) {
            ::kill(servidor_->pid, SIGTERM);
            int estado = 0;
            ::waitpid(servidor_->pid, &estado, 0);
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << Ler(*servidor_);
        }
        servidor_.reset();
    }

    void SetUp() override { ASSERT_TRUE(servidor_->erro.empty()) << servidor_->erro; }

    static void Iniciar(Servidor& s) {
        s.pid = ::fork();
        if (s.pid == 0) {
            const int arquivo = ::open(s.saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (arquivo < 0 || ::chdir(s.pasta.Caminho().c_str()) != 0 || ::dup2(arquivo, 1) < 0 ||
                ::dup2(arquivo, 2) < 0)
                ::_exit(126);
            const std::string programa = kPrograma.string(), modulos = kModulosTeste.string();
            ::execl(programa.c_str(), programa.c_str(), "--modulos", modulos.c_str(), "serve", "--port", "0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (s.pid <= 0) {
            s.erro = "fork falhou";
            return;
        }
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (Ler(s).find("no ar em http://127.0.0.1:") == std::string::npos) {
            if (std::chrono::steady_clock::now() >= limite) {
                s.erro = "o programa não ficou no ar: " + Ler(s);
                return;
            }
            if (::waitpid(s.pid, nullptr, WNOHANG) != 0) {
                s.pid = -1;
                s.erro = "o programa terminou: " + Ler(s);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const auto texto = Ler(s);
        const auto inicio = texto.find("http://127.0.0.1:") + 17;
        s.porta = std::stoi(texto.substr(inicio, texto.find('/', inicio) - inicio));
    }

    static std::string Ler(const Servidor& s) { return PastaTemporaria::Ler(s.saida); }
    std::string Saida() const { return Ler(*servidor_); }

    // The password the program printed for the user.
    std::string Senha(const std::string& login) const {
        const auto texto = Saida();
        const auto marca = "Usuário " + login + ", senha ";
        const auto inicio = texto.find(marca);
        if (inicio == std::string::npos) return {};
        const auto senha = inicio + marca.size();
        return texto.substr(senha, texto.find(' ', senha) - senha);
    }

    ClienteWeb Entrar(const std::string& login) {
        ClienteWeb cliente(porta_);
        const auto r = cliente.Login(login, Senha(login));
        EXPECT_EQ(r.status, 200) << r.corpo;
        return cliente;
    }

    static inline std::unique_ptr<Servidor> servidor_;
    const PastaTemporaria& pasta_ = servidor_->pasta;
    const int porta_ = servidor_->porta;
};

TEST_F(ServeTest, PrimeiroInicioCriaDemoEAtendeOCliente) {
    EXPECT_TRUE(std::filesystem::exists(pasta_.Caminho() / "data" / "vorn.db"));
    ASSERT_FALSE(Senha("admin").empty()) << Saida();
    auto admin = Entrar("admin");
    const auto menu = admin.Get("/api/menu");
    ASSERT_EQ(menu.status, 200) << menu.corpo;
    EXPECT_EQ(menu.json["formulario"]["caption"], "Contabilidade - Morvane");
    EXPECT_EQ(menu.json["formulario"]["status"].size(), 5u) << menu.json["formulario"].dump();
}

TEST_F(ServeTest, CadastroComErroDeCampoEProcessoComoJob) {
    auto admin = Entrar("admin");
    const std::string pessoa = "/api/screens/TNurexDMPessoa";
    auto r = admin.Get(pessoa);
    ASSERT_EQ(r.status, 200) << r.corpo;
    ASSERT_EQ(admin.Post(pessoa + "/insert").status, 200);
    ASSERT_EQ(admin.Put(pessoa + "/fields/CODIGOPESSOA", {{"valor", "900"}}).status, 200);
    r = admin.Post(pessoa + "/post");
    ASSERT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["field"], "NOMEPESSOA");
    ASSERT_EQ(admin.Put(pessoa + "/fields/NOMEPESSOA", {{"valor", "Cooperativa Serra Azul"}}).status, 200);
    r = admin.Post(pessoa + "/post");
    ASSERT_EQ(r.status, 200) << r.corpo;
    r = admin.Get(pessoa + "/rows?NOMEPESSOA__like=serra%20azul");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["total"], 1);

    // The demonstration process of the test library, run as a job: its question is answered by the client.
    const std::string processo = "/api/processes/TTesteDPProcessoWeb";
    ASSERT_EQ(admin.Get(processo).status, 200);
    r = admin.Post(processo + "/run", {{"params", {{"pQuantidade", "4"}}}});
    ASSERT_EQ(r.status, 202) << r.corpo;
    const std::string job = "/api/jobs/" + r.json["job"].get<std::string>();
    nlohmann::json resumo;
    for (int i = 0; i < 500 && (resumo = admin.Get(job).json)["estado"] != "concluido"; ++i) {
        if (!resumo["pergunta"].is_null()) {
            const nlohmann::json resposta{{"pergunta", resumo["pergunta"]["numero"]}, {"resposta", 0}};
            ASSERT_EQ(admin.Post(job + "/answer", resposta).status, 200);
        }
        ASSERT_NE(resumo["estado"], "falhou") << resumo.dump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(resumo["estado"], "concluido") << resumo.dump();
    EXPECT_NE(resumo["mensagens"].dump().find("Totais incluídos"), std::string::npos) << resumo["mensagens"];
    r = admin.Get(job + "/results/cdsResultado");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["total"], 5);
}

TEST_F(ServeTest, RecusaSemSessaoSemTokenOuEmpresaNaoPermitida) {
    ClienteWeb anonimo(porta_);
    EXPECT_EQ(anonimo.Get("/api/menu").status, 401);

    auto contador = Entrar("contador");
    auto semToken = contador;
    semToken.csrf.clear();
    EXPECT_EQ(semToken.Put("/api/selection", {{"empresa", 2}}).status, 403);
    EXPECT_EQ(contador.Put("/api/selection", {{"empresa", 3}}).status, 403);
    EXPECT_EQ(contador.Put("/api/selection", {{"empresa", 2}}).status, 200);
}

} // namespace

namespace {

// Whatever a process throws, through the server or the command line, ends its run with its message and
// never the program: the server still answers the next call.
TEST_F(ServeTest, ProcessoQueFalhaNaoDerrubaOPrograma) {
    auto admin = Entrar("admin");
    for (const char* fase : {"painel", "execucao", "resultado"})
        for (const char* tipo : {"erro", "padrao", "modulo", "outro"}) {
            SCOPED_TRACE(std::string(fase) + " / " + tipo);
            auto r = admin.Post("/api/processes/TTesteDPProcessoQueFalha/run",
                                {{"params", {{"pFase", fase}, {"pTipo", tipo}}}});
            if (r.status == 202) {
                const std::string job = "/api/jobs/" + r.json["job"].get<std::string>();
                nlohmann::json resumo;
                const auto terminou = [](const nlohmann::json& j) {
                    return j["estado"] == "falhou" || j["estado"] == "concluido" ||
                           j["estado"] == "cancelado";
                };
                for (int i = 0; i < 500 && !terminou(resumo = admin.Get(job).json); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                EXPECT_EQ(resumo["estado"], "falhou") << resumo.dump();
            } else {
                EXPECT_GE(r.status, 400) << r.corpo;
            }
            EXPECT_EQ(admin.Get("/api/session").status, 200) << Saida();

            const PastaTemporaria pasta;
            const auto cli = vorn::teste::ExecutarPrograma(
                pasta, {"--db", "sqlite:" + (pasta_.Caminho() / "data" / "vorn.db").string(), "--modulos",
                        kModulosTeste.string(), "run", "TTesteDPProcessoQueFalha", "-p",
                        std::string("pFase=") + fase, "-p", std::string("pTipo=") + tipo});
            EXPECT_EQ(cli.codigo, 1) << cli.erros;
            EXPECT_TRUE(cli.erros.starts_with("Erro: ")) << cli.erros;
        }
}

// A second server on the port of the first refuses to start instead of sharing it.
TEST_F(ServeTest, SegundoServidorNaMesmaPortaRecusado) {
    const PastaTemporaria pasta;
    const auto r = vorn::teste::ExecutarPrograma(
        pasta, {"--db", "sqlite:" + (pasta_.Caminho() / "data" / "vorn.db").string(), "--modulos",
                kModulosTeste.string(), "serve", "--port", std::to_string(porta_)});
    EXPECT_NE(r.codigo, 0);
    EXPECT_NE(r.erros.find("porta em uso"), std::string::npos) << r.erros;
    EXPECT_EQ(Entrar("admin").Get("/api/session").status, 200);
}

} // namespace
