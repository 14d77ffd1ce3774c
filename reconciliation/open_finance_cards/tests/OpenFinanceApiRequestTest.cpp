// The Open Finance token request and the treatment of the service's answers, against a fake service on
// 127.0.0.1: what is sent, what a refusal or a hostile answer tells, and that the key never reaches a file.

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/TnHTTP.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kRotaToken = "/api/v1/autenticacao/token";
constexpr const char* kChave = "chave-do-escritorio-9f3a";
const EscritorioOpenFinance kEscritorio{.codigo = 4321, .cnpj = "12.345.678/0001-90"};

class OpenFinanceApiRequestTest : public ::testing::Test {
protected:
    OpenFinanceApiRequestTest() { fw::DefinirDirTempUsuario(pasta.Caminho()); }
    ~OpenFinanceApiRequestTest() override { fw::DefinirDirTempUsuario({}); }

    TVornOpenFinanceApiRequest Requisicao() {
        return TVornOpenFinanceApiRequest(fw::TnApi("OpenFinance", servidor.Url()), kChave, kEscritorio,
                                          mensagens);
    }
    // The message tree as lines, the answer's file as "<arquivo>": named by its name alone, never by the
    // server's folder, and there in the temp folder.
    std::vector<std::string> Mensagens() const {
        static constexpr std::string_view kLog = "arquivo de log: ";
        std::vector<std::string> linhas;
        std::istringstream texto(mensagens.ParaTexto());
        for (std::string linha; std::getline(texto, linha);) {
            if (const auto p = linha.find(kLog); p != std::string::npos) {
                const auto nome = linha.substr(p + kLog.size());
                EXPECT_EQ(nome.find('/'), std::string::npos) << linha;
                EXPECT_TRUE(std::filesystem::is_regular_file(pasta.Caminho() / nome)) << linha;
                linha = linha.substr(0, p + kLog.size()) + "<arquivo>";
            }
            linhas.push_back(linha);
        }
        return linhas;
    }
    // Every file the requests left, whole.
    std::string Arquivos() const {
        std::string tudo;
        for (const auto& e : std::filesystem::recursive_directory_iterator(pasta.Caminho()))
            if (e.is_regular_file()) {
                std::ifstream f(e.path());
                tudo += std::string(std::istreambuf_iterator<char>(f), {});
            }
        return tudo;
    }

    fw::teste::PastaTemporaria pasta;
    fw::teste::ServidorHttpFalso servidor;
    fw::TnControleMensagem mensagens;
};

TEST_F(OpenFinanceApiRequestTest, TokenRequestSendsTheOfficeAndKeepsTheTokenWithoutQuotes) {
    servidor.Rota("POST", kRotaToken,
                  {.corpo = R"({"success": true, "data": {"bearerToken": "\"tk-123\""}})"});
    auto r = Requisicao();
    EXPECT_EQ(r.GerarToken().Token(), "tk-123");
    const auto req = servidor.UltimaRequisicao();
    EXPECT_EQ(req.Cabecalho("x-api-key"), kChave);
    EXPECT_EQ(req.Cabecalho("Authorization"), "");
    const auto corpo = nlohmann::json::parse(req.corpo);
    EXPECT_EQ(corpo, (nlohmann::json{{"morvaneId", 4321}, {"inscricaoFederal", "12345678000190"}}));
    EXPECT_TRUE(mensagens.ParaTexto().empty());
    EXPECT_TRUE(r.TokenValido());
}

TEST_F(OpenFinanceApiRequestTest, RefusedAndHostileAnswersAreToldAndLeaveNoToken) {
    const std::string enorme(1 << 20, 'x');
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa resposta;
        std::vector<std::string> esperado;
    };
    const std::string erro = "[ERRO] Erro ao realizar a requisição!";
    const std::string log = "  [ERRO] Retorno dos dados da API foram gravados no arquivo de log: <arquivo>";
    const Caso casos[] = {
        // An error answer is read as strictly as a success: no service message from what is not its JSON.
        {"500 with a page",
         {.status = 500, .corpo = "<html><body>Falha</body></html>", .tipoConteudo = "text/html"},
         {erro,
          "  [ERRO] Mensagem: A resposta do serviço não pôde ser lida: o tipo de conteúdo é text/html, não "
          "JSON",
          log}},
        {"500 nested too deep",
         {.status = 500,
          .corpo = R"({"messages": )" + std::string(100000, '[') + std::string(100000, ']') + "}"},
         {erro, "  [ERRO] Mensagem: A resposta do serviço não pôde ser lida: JSON com mais de 64 níveis",
          log}},
        {"400 cut short",
         {.status = 400, .corpo = R"({"success": false, "messages": ["Chave)"},
         {erro, "  [ERRO] Mensagem: A resposta do serviço não pôde ser lida: JSON inválido na posição 39",
          log}},
        {"401",
         {.status = 401, .corpo = R"({"success": false, "messages": ["Chave inválida"]})"},
         {erro, "  [ERRO] Mensagem: Chave inválida", log}},
        {"refused",
         {.corpo = R"({"success": false, "messages": ["CLIENTE NÃO LOCALIZADO"], "data": null})"},
         {erro, "  [ERRO] Mensagem: CLIENTE NÃO LOCALIZADO"}},
        {"refused without messages", {.corpo = R"({"success": false, "messages": []})"}, {erro}},
        {"not JSON",
         {.corpo = R"({"success": true, "data": {)"},
         {erro, "  [ERRO] Mensagem: A resposta do serviço não pôde ser lida: JSON inválido na posição 28"}},
        {"a page with 200",
         {.corpo = "<html><body>Manutenção</body></html>", .tipoConteudo = "text/html; charset=utf-8"},
         {erro,
          "  [ERRO] Mensagem: A resposta do serviço não pôde ser lida: o tipo de conteúdo é text/html, não "
          "JSON"}},
        {"nested too deep",
         {.corpo = std::string(100000, '[') + std::string(100000, ']')},
         {erro, "  [ERRO] Mensagem: A resposta do serviço não pôde ser lida: JSON com mais de 64 níveis"}},
        {"empty",
         {.corpo = ""},
         {erro, "  [ERRO] Mensagem: A resposta do serviço não pôde ser lida: a resposta veio vazia"}},
        {"success as text",
         {.corpo = R"({"success": "true", "data": {"bearerToken": "a"}})"},
         {erro, "  [ERRO] Mensagem: O campo \"success\" da resposta do serviço não é lógico"}},
        {"no data",
         {.corpo = R"({"success": true})"},
         {erro, "  [ERRO] Mensagem: A resposta do serviço não traz o campo \"data\""}},
        {"token as number",
         {.corpo = R"({"success": true, "data": {"bearerToken": 5}})"},
         {erro, "  [ERRO] Mensagem: O campo \"bearerToken\" da resposta do serviço não é um texto"}},
        {"a list",
         {.corpo = R"([1, 2])"},
         {erro, "  [ERRO] Mensagem: A resposta do serviço não é um objeto JSON"}},
        {"a huge message",
         {.status = 400, .corpo = R"({"success": false, "messages": [")" + enorme + R"("]})"},
         {erro, "  [ERRO] Mensagem: " + std::string(500, 'x'), log}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        servidor.Rota("POST", kRotaToken, c.resposta);
        auto r = Requisicao();
        EXPECT_EQ(r.GerarToken().Token(), "");
        EXPECT_EQ(Mensagens(), c.esperado);
        // The token test answers what the service said of the office (a token it sent malformed aside).
        mensagens.Limpar();
        EXPECT_EQ(r.TokenValido(), std::string_view(c.nome) == "token as number");
    }
    EXPECT_NE(Arquivos().find("<html><body>Falha</body></html>"), std::string::npos);
    EXPECT_EQ(Arquivos().find(kChave), std::string::npos);
}

TEST_F(OpenFinanceApiRequestTest, WithoutAnswerTheErrorReachesTheCallerAndWithoutTokenNothingIsSent) {
    servidor.RotaLenta("POST", kRotaToken, std::chrono::milliseconds(3000));
    fw::TnHTTP http(std::chrono::milliseconds(500), std::chrono::milliseconds(500));
    http.SetServico("OpenFinance");
    http.SetUrlBase(servidor.Url());
    TVornOpenFinanceApiRequest r(fw::TnApi(std::move(http)), kChave, kEscritorio, mensagens);
    EXPECT_THROW(r.GerarToken(), fw::ENError);
    EXPECT_EQ(r.Token(), "");

    const auto antes = servidor.Requisicoes().size();
    EXPECT_FALSE(Requisicao().Enviar(fw::TnApiRequest(fw::MetodoHttp::Get, {"api", "v1", "bancos"}), true));
    EXPECT_EQ(servidor.Requisicoes().size(), antes);
    EXPECT_TRUE(mensagens.ParaTexto().empty());
}

TEST_F(OpenFinanceApiRequestTest, UnconfiguredServiceOrOfficeIsRefusedBeforeAnythingIsSent) {
    struct Caso {
        std::string ini;
        std::string segredos;
        const char* erro;
    };
    const std::string url = "Url=" + servidor.Url() + "\n";
    const Caso casos[] = {
        {"[OpenFinance]\nCodigoEscritorio=1\nCnpjEscritorio=1\n", "[OpenFinance]\nChaveApi=k\n",
         "A URL do serviço OpenFinance não está configurada"},
        {"[OpenFinance]\n" + url + "CodigoEscritorio=1\nCnpjEscritorio=1\n", "",
         "A chave do serviço OpenFinance não está configurada"},
        {"[OpenFinance]\n" + url + "CnpjEscritorio=1\n", "[OpenFinance]\nChaveApi=k\n",
         "O código do escritório no serviço OpenFinance não está configurado"},
        {"[OpenFinance]\n" + url + "CodigoEscritorio=1\n", "[OpenFinance]\nChaveApi=k\n",
         "O CNPJ do escritório no serviço OpenFinance não está configurado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ini);
        const auto arquivo = pasta.Criar("vorn.ini", c.ini);
        pasta.Criar("segredos.ini", c.segredos);
        const fw::TnConfig config(arquivo);
        try {
            TnOpenFinanceFuncoes::GetEscritorio(config, fw::Personalizacao{});
            TVornOpenFinanceApiRequest r(fw::TnApi::DaConfiguracao(config, "OpenFinance"),
                                         TnOpenFinanceFuncoes::GetChaveInstalacao(config), kEscritorio,
                                         mensagens);
            ADD_FAILURE() << c.ini;
        } catch (const fw::ENError& e) {
            EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(servidor.Requisicoes().empty());
}

} // namespace
} // namespace vorn
