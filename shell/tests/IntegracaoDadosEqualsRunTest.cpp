// The card-data import run from the command line as a script or a scheduled job runs it: `vorn run
// TVornDPIntegracaoDadosEquals -p ...`, over the module libraries of the build and the test's database
// (SQLite, or PostgreSQL with VORN_TEST_DB) as `vorn db init` leaves it, against a fake platform on 127.0.0.1
// that the program finds through the vorn.ini and segredos.ini of its data folder.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosIntegracaoDadosEqualsRun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

constexpr const char* kBasicIntegracaoRun = "QmFzaWNEZUxpbmhhRGVDb21hbmRv";
constexpr const char* kSenhaIntegracaoRun = "S3nha-Linha-Comando";

// A day of one acquirer: two brands of one product, one of them in two subcategories' rows.
constexpr const char* kVendasIntegracaoRun = R"({"taxas": [{"data": "2026-03-02", "id": 15, "nome": "Cielo",
    "produtos": [{"id": 1, "subcategorias": [{"id": 3, "valorTotal": 1000.10, "valor": 975.10,
    "valorComissao": 25}, {"id": 4, "valorTotal": 500, "valor": 488, "valorComissao": 12}]}]}]})";

class IntegracaoDadosEqualsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = linha_.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        con->ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES "
                           "(1, 1, 'Alfa Matriz', '11.111.111/0001-11')");
        con->ExecuteDirect("INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, "
                           "CODIGOEQUALS) VALUES (1, 1, 1, 77)");
        const auto dados = linha_.Pasta().Caminho() / "data";
        std::filesystem::create_directories(dados);
        std::ofstream(dados / "vorn.ini")
            << "[APIEquals]\nUrl=" << servidor_.Url() << "\nUrlRaioX=" << servidor_.Url()
            << "/raiox/api\nUrlWebhook=" << servidor_.Url() << "/webhook/\nTimeoutSegundos=5\n";
        std::ofstream(dados / "segredos.ini")
            << "[APIEquals]\nUsuario=linha@fabricante.test\nSenha=" << kSenhaIntegracaoRun
            << "\nAUTHORIZATION_BASIC=" << kBasicIntegracaoRun << "\n";
        servidor_.Rota("POST", "/api/token", {.corpo = R"({"access_token": "tk-linha"})"});
        servidor_.Rota("GET", "/api/client/77/status", {.corpo = R"({"equalsClientId": 77})"});
        servidor_.Rota("GET", "/raiox/api/parceiro/taxas/dia", {.corpo = kVendasIntegracaoRun});
    }

    vorn::teste::ResultadoPrograma Importar(std::vector<std::string> extras = {}) const {
        std::vector<std::string> argumentos{"--empresa", "1",
                                            "run",       "TVornDPIntegracaoDadosEquals",
                                            "-p",        "pCodigoEmpresa=1",
                                            "-p",        "pCodigoEstab=1",
                                            "-p",        "pMovimento=0",
                                            "-p",        "pDataInicial=02/03/2026",
                                            "-p",        "pDataFinal=02/03/2026"};
        argumentos.insert(argumentos.end(), extras.begin(), extras.end());
        return linha_.Vorn(std::move(argumentos));
    }

    std::vector<std::string> Linhas(const char* sql) const {
        const auto rs = linha_.Banco().Conectar()->ExecuteQuery(sql);
        std::vector<std::string> linhas;
        for (const auto& l : rs->Linhas()) {
            std::string t;
            for (std::size_t c = 0; c < l.size(); ++c)
                t += (c ? "|" : "") + l[c].AsString();
            linhas.push_back(t);
        }
        return linhas;
    }
    // Operator, brand, payment form, gross, fee and net of each stored sale.
    std::vector<std::string> Vendas() const {
        const auto rs = linha_.Banco().Conectar()->ExecuteQuery(
            "SELECT CODIGOOPERADORA, CODIGOBANDEIRA, TIPOVENDA, VALORBRUTO, TAXA, VALORLIQUIDO FROM "
            "VENDASEQUALS ORDER BY CODIGOBANDEIRA");
        std::vector<std::string> linhas;
        for (const auto& l : rs->Linhas())
            linhas.push_back(l[0].AsString() + "|" + l[1].AsString() + "|" + l[2].AsString() + "|" +
                             l[3].AsDecimal().Rescale(2).ToString() + "|" +
                             l[4].AsDecimal().Rescale(2).ToString() + "|" +
                             l[5].AsDecimal().Rescale(2).ToString());
        return linhas;
    }
    std::vector<std::string> Status() const {
        return Linhas("SELECT CODIGOESTAB, CODIGOSTATUS, DESCRICAOSTATUS FROM DADOSINTEGRADOSEQUALS");
    }

    fw::teste::ServidorHttpFalso servidor_;
    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosIntegracaoDadosEqualsRun, "npmVorn"};
};

TEST_F(IntegracaoDadosEqualsRunTest, ImportaODiaPelaLinhaDeComando) {
    const auto r = Importar();
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Integrando empresa: 1 - 11.111.111/0001-11"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("Vendas processadas: 2"), std::string::npos) << r.saida;
    EXPECT_EQ(Vendas(),
              (std::vector<std::string>{"15|3|1|1000.10|25.00|975.10", "15|4|1|500.00|12.00|488.00"}));
    EXPECT_EQ(Status(), std::vector<std::string>{"1|3|Integração Concluída"});
    // The partner API got the credential and the establishment's digits; no secret reached the output.
    const auto pedidos = servidor_.Requisicoes();
    const auto vendas = std::find_if(pedidos.begin(), pedidos.end(), [](const auto& p) {
        return p.caminho == "/raiox/api/parceiro/taxas/dia";
    });
    ASSERT_NE(vendas, pedidos.end());
    EXPECT_EQ(vendas->Cabecalho("Authorization"), std::string("Basic ") + kBasicIntegracaoRun);
    EXPECT_EQ(vendas->Cabecalho("cliente"), "11111111000111");
    EXPECT_EQ(vendas->Parametro("dataInicio"), "2026-03-02");
    for (const auto* segredo : {kBasicIntegracaoRun, kSenhaIntegracaoRun, "tk-linha"})
        EXPECT_EQ((r.saida + r.erros).find(segredo), std::string::npos) << segredo;
}

// Run unattended, a second import of the day replaces its rows; once the day has entries it is refused and
// its rows kept.
TEST_F(IntegracaoDadosEqualsRunTest, OutraLeituraSubstituiODiaMasNaoUmDiaConciliado) {
    ASSERT_EQ(Importar().codigo, 0);
    servidor_.Rota(
        "GET", "/raiox/api/parceiro/taxas/dia",
        {.corpo = R"({"taxas": [{"data": "2026-03-02", "id": 15, "nome": "Cielo", "produtos": [{"id":
                   1, "subcategorias": [{"id": 3, "valorTotal": 80, "valor": 78, "valorComissao": 2}]}]}]})"});
    const auto r = Importar();
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_EQ(Vendas(), std::vector<std::string>{"15|3|1|80.00|2.00|78.00"});

    linha_.Banco().Conectar()->ExecuteDirect(
        "INSERT INTO VENDASEQUALSCTB (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, ORIGEM, "
        "CHAVELCTOCTB, CODIGOBANDEIRA, TIPOVENDA) VALUES (1, 1, '2026-03-02', 15, 0, 900, 3, 1)");
    servidor_.Rota("GET", "/raiox/api/parceiro/taxas/dia", {.corpo = kVendasIntegracaoRun});
    const auto conciliado = Importar();
    EXPECT_NE(conciliado.codigo, 0) << conciliado.saida;
    EXPECT_NE((conciliado.saida + conciliado.erros).find("já possui conciliação contábil gravada"),
              std::string::npos)
        << conciliado.erros << conciliado.saida;
    EXPECT_EQ(Vendas(), std::vector<std::string>{"15|3|1|80.00|2.00|78.00"});
}

// A refused page ends the run with an error and the status to check; the stored day stays as it was.
TEST_F(IntegracaoDadosEqualsRunTest, UmaPaginaRecusadaTerminaComErroEMantemOsDados) {
    ASSERT_EQ(Importar().codigo, 0);
    servidor_.Rota("GET", "/raiox/api/parceiro/taxas/dia",
                   {.status = 500, .corpo = R"({"message": "falha"})"});
    const auto r = Importar({"--answer", "TVornDPIntegracaoDadosEquals.Substituir=0"});
    EXPECT_NE(r.codigo, 0) << r.saida;
    EXPECT_EQ(r.saida.find("Vendas processadas"), std::string::npos) << r.saida;
    EXPECT_EQ(Vendas().size(), 2u);
    EXPECT_EQ(Status(), std::vector<std::string>{"1|4|Houve falhas na leitura dos dados da plataforma"});
}

// Answers that are not what the platform speaks end the run with an error (exit not 0), whatever their
// status; the stored day stays as it was and the status row says the day was not read, or why.
TEST_F(IntegracaoDadosEqualsRunTest, RespostasQueAPlataformaNaoFalaTerminamComErro) {
    ASSERT_EQ(Importar().codigo, 0);
    const std::string falhas = "1|4|Houve falhas na leitura dos dados da plataforma";
    struct Caso {
        const char* nome;
        const char* rota;
        fw::teste::RespostaFalsa resposta;
        std::string status;
        const char* trecho;
    };
    const std::vector<Caso> casos{
        {"um membro Error",
         "/raiox/api/parceiro/taxas/dia",
         {.corpo = R"({"Error": "Falha interna", "taxas": []})"},
         falhas,
         "Erro na requisição de Vendas tente novamente mais tarde!"},
        {"um valor em texto",
         "/raiox/api/parceiro/taxas/dia",
         {.corpo = R"({"taxas": [{"data": "2026-03-02", "id": 15, "nome": "Cielo", "produtos": [{"id": 1,
            "subcategorias": [{"id": 3, "valorTotal": "12.50", "valor": 12, "valorComissao": 0.5}]}]}]})"},
         falhas,
         "\"valorTotal\" não é um número"},
        {"uma página HTML",
         "/raiox/api/parceiro/taxas/dia",
         {.corpo = "<html>Manutenção</html>", .tipoConteudo = "text/html"},
         falhas,
         "o tipo de conteúdo é text/html, não JSON"},
        {"a situação em página HTML",
         "/api/client/77/status",
         {.corpo = "<html>Manutenção</html>", .tipoConteudo = "text/html"},
         "1|4|A situação da empresa na plataforma de cartões não pôde ser lida: o tipo de conteúdo é "
         "text/html, não JSON",
         "não pôde ser lida"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor_.Rota("GET", "/api/client/77/status", {.corpo = R"({"equalsClientId": 77})"});
        servidor_.Rota("GET", "/raiox/api/parceiro/taxas/dia", {.corpo = kVendasIntegracaoRun});
        servidor_.Rota("GET", c.rota, c.resposta);
        const auto r = Importar({"--answer", "TVornDPIntegracaoDadosEquals.Substituir=0"});
        EXPECT_NE(r.codigo, 0) << r.saida;
        EXPECT_NE((r.saida + r.erros).find(c.trecho), std::string::npos) << r.erros << r.saida;
        EXPECT_EQ(r.saida.find("Vendas processadas"), std::string::npos) << r.saida;
        EXPECT_EQ(Vendas(),
                  (std::vector<std::string>{"15|3|1|1000.10|25.00|975.10", "15|4|1|500.00|12.00|488.00"}));
        EXPECT_EQ(Status(), std::vector<std::string>{c.status});
    }
}

} // namespace
