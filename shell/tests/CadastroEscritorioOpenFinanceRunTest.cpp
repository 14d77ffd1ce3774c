// The Open Finance registration run from the command line: `vorn run TVornDPOpenFinanceCadastroEmpresa`
// over the module libraries of the build and the test's database (SQLite, or PostgreSQL with
// VORN_TEST_DB), against a fake service on 127.0.0.1 that the program finds through the vorn.ini and
// segredos.ini of its data folder. The office is not registered yet: the run asks the service for its key.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosCadastroEscritorioRun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

constexpr const char* kChaveInstalacaoRun = "instalacao-linha-7f3";
constexpr const char* kRotaInserirRun = "/api/v1/cliente/inserir";

class CadastroEscritorioOpenFinanceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dados = linha_.Pasta().Caminho() / "data";
        std::filesystem::create_directories(dados);
        std::ofstream(dados / "vorn.ini") << "[OpenFinance]\nUrl=" << servidor_.Url()
                                          << "\nTimeoutSegundos=5\nCodigoEscritorio=4321\n"
                                             "CnpjEscritorio=12.345.678/0001-90\nNomeEscritorio=Escritório\n";
        std::ofstream(dados / "segredos.ini") << "[OpenFinance]\nChaveApi=" << kChaveInstalacaoRun << "\n";
    }

    vorn::teste::ResultadoPrograma Cadastrar() const {
        return linha_.Vorn({"--empresa", "1", "run", "TVornDPOpenFinanceCadastroEmpresa"});
    }
    // Whether the office's key was stored.
    bool ChaveGravada() const {
        const auto rs = linha_.Banco().Conectar()->ExecuteQuery(
            "SELECT COUNT(*) FROM OPCAOSISTEMA WHERE OPENFINANCECHAVESECRETA IS NOT NULL AND "
            "OPENFINANCECHAVESECRETA <> ''");
        return rs->Valor(0, 0).AsInt64() > 0;
    }

    fw::teste::ServidorHttpFalso servidor_;
    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosCadastroEscritorioRun, "npmVorn"};
};

TEST_F(CadastroEscritorioOpenFinanceRunTest, OKeyDoEscritorioEGravado) {
    servidor_.Rota("POST", kRotaInserirRun,
                   {.corpo = R"({"success": true, "data": {"chavePrivada": "k-9"}})"});
    const auto r = Cadastrar();
    EXPECT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Escritório cadastrado!"), std::string::npos) << r.saida;
    EXPECT_TRUE(ChaveGravada());
}

// An answer that is not the service's JSON, even with status 200, fails the run: exit not 0, the cause
// told, no key stored.
TEST_F(CadastroEscritorioOpenFinanceRunTest, UmaRespostaQueNaoEOJsonDoServicoFalhaORun) {
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa resposta;
        const char* trecho;
    };
    const std::vector<Caso> casos{
        {"página HTML com 200",
         {.corpo = "<html><body>Manutenção</body></html>", .tipoConteudo = "text/html"},
         "o tipo de conteúdo é text/html, não JSON"},
        {"JSON cortado", {.corpo = R"({"success": true, "data": {"chave)"}, "JSON inválido"},
        {"JSON aninhado demais",
         {.corpo = std::string(100000, '[') + std::string(100000, ']')},
         "JSON com mais de 64 níveis"},
        {"JSON de outra forma", {.corpo = R"({"success": true, "data": [1]})"}, "não é um objeto"},
        {"sem a chave", {.corpo = R"({"success": true, "data": {"chave": "k"}})"}, "\"chavePrivada\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor_.Rota("POST", kRotaInserirRun, c.resposta);
        const auto r = Cadastrar();
        EXPECT_NE(r.codigo, 0) << r.saida;
        EXPECT_NE((r.saida + r.erros).find(c.trecho), std::string::npos) << r.erros << r.saida;
        EXPECT_EQ((r.saida + r.erros).find("Escritório cadastrado!"), std::string::npos) << r.saida;
        EXPECT_EQ((r.saida + r.erros).find(kChaveInstalacaoRun), std::string::npos);
        EXPECT_FALSE(ChaveGravada());
    }
}

} // namespace
