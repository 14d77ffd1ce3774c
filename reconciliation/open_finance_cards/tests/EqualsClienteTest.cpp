// The card platform's settings and client against a fake platform on 127.0.0.1: which settings count in
// homologation, the three kinds of request, the token asked again once, and hostile answers told without a
// credential reaching any file.

#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsDadosHomologacao_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"
#include "reconciliation/open_finance_cards/tests/EqualsTeste.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace vorn {
namespace {

using Dados = TVornIntegracaoAPIEqualsDadosHomologacao;
using Cliente = TVornRestRequestIntegracaoEqualsCredenciamento;

class EqualsClienteTest : public ::testing::Test, public teste::AmbienteEquals {};

TEST_F(EqualsClienteTest, SettingsCountOnlyInHomologation) {
    struct Caso {
        const char* nome;
        std::string ini;
        std::int64_t partnerId;
        std::string raioX; // after the fake server's address
        std::string versao;
        std::string credenciamento;
    };
    const std::string homolog = "Homologacao=1\n";
    const Caso casos[] = {
        {"outside homologation the section is ignored",
         "PARTNERID=99\nURL_RAIOX=http://outro/api\nVERSAO_URL=/v2\nCREDENCIAMENTO_HOMOLOG=/x\n", 26,
         "/raiox/api", "", "/api/sales-order"},
        {"homologation overrides",
         homolog + "PARTNERID=99\nVERSAO_URL= /v2 \nCREDENCIAMENTO_HOMOLOG=/hml/order\n", 99, "/raiox/api",
         "/v2", "/hml/order"},
        {"PARTNERID 0 gives the default", homolog + "PARTNERID=0\n", 26, "/raiox/api", "",
         "/api/sales-order"},
        {"PARTNERID text gives the default", homolog + "PARTNERID=vinte\n", 26, "/raiox/api", "",
         "/api/sales-order"},
        {"empty URL_RAIOX gives the configured address", homolog + "URL_RAIOX=\n", 26, "/raiox/api", "",
         "/api/sales-order"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto& cfg = Config(c.ini);
        EXPECT_EQ(Dados::partnerId(cfg), c.partnerId);
        EXPECT_EQ(Dados::salesChannelId(cfg), 76);
        EXPECT_EQ(Dados::salesOfferId(cfg), 100);
        EXPECT_EQ(Dados::UrlRaioX(cfg), servidor.Url() + c.raioX);
        EXPECT_EQ(Dados::VersaoUrl(cfg), c.versao);
        EXPECT_EQ(Dados::Credenciamento(cfg), c.credenciamento);
        EXPECT_EQ(Dados::AuthorizationBasic(cfg), std::string("Basic ") + teste::kBasicEquals);
    }
}

TEST_F(EqualsClienteTest, PartnerRequestCarriesVersionBasicCredentialAndClient) {
    servidor.Rota("GET", "/raiox/api/v2/parceiro/bandeiras", {.corpo = "[]"});
    Cliente cliente(Config("Homologacao=1\nVERSAO_URL=/v2\n"), mensagens);
    const auto r = cliente.EnviarComGetRaioX("/parceiro/bandeiras", "12345678000190");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    const auto req = servidor.UltimaRequisicao();
    EXPECT_EQ(req.Cabecalho("Authorization"), std::string("Basic ") + teste::kBasicEquals);
    EXPECT_EQ(req.Cabecalho("cliente"), "12345678000190");
    EXPECT_NE(req.Cabecalho("Content-Type").find("application/json"), std::string::npos);
    EXPECT_EQ(mensagens.ParaTexto(), "");
}

TEST_F(EqualsClienteTest, TokenIsAskedWithTheConfiguredUserAndAskedAgainOnceAfter401) {
    int emitidos = 0;
    servidor.RotaDinamica("POST", "/api/token", [&](const fw::teste::RequisicaoRecebida&) {
        return fw::teste::RespostaFalsa{.corpo = R"({"access_token": "tk-)" + std::to_string(++emitidos) +
                                                 R"("})"};
    });
    // The first token has expired; the second is good.
    servidor.RotaDinamica("GET", "/api/establishment/1/status", [](const fw::teste::RequisicaoRecebida& r) {
        return r.Cabecalho("Authorization") == "Bearer tk-2"
                   ? fw::teste::RespostaFalsa{.corpo = R"({"equalsClientId": null})"}
                   : fw::teste::RespostaFalsa{.status = 401, .corpo = R"({"message": "expired"})"};
    });
    Cliente cliente(Config(), mensagens);
    const auto r = cliente.EnviarComGetEC("/api/establishment/1/status");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(Requisicoes("/api/token"), 2);
    EXPECT_EQ(nlohmann::json::parse(servidor.Requisicoes().front().corpo).dump(),
              nlohmann::json::parse(std::string(R"({"username": ")") + teste::kUsuarioEquals +
                                    R"(", "password": ")" + teste::kSenhaEquals + R"("})")
                  .dump());
    EXPECT_EQ(servidor.Requisicoes().front().corpo.find("username"), 2u);
    // The token kept serves the next request.
    cliente.EnviarComGetEC("/api/establishment/1/status");
    EXPECT_EQ(Requisicoes("/api/token"), 2);

    // 401 then 401: the second refusal is the answer, no third try.
    servidor.RotaNaoAutorizada("GET", "/api/client/9/status");
    const auto recusa = cliente.EnviarComGetEC("/api/client/9/status");
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->status, 401);
    EXPECT_EQ(Requisicoes("/api/client/9/status"), 2);
    EXPECT_FALSE(recusa->arquivo.empty());
    EXPECT_FALSE(TemSegredo(Arquivos()));
}

TEST_F(EqualsClienteTest, AFailedTokenSendsNothingAndIsNeverTheAnswer) {
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa token;
        std::string esperado;
    };
    const Caso casos[] = {
        {"200 not JSON",
         {.corpo = "access_token=abc"},
         "a resposta da plataforma não pôde ser lida: JSON inválido"},
        {"200 HTML page",
         {.corpo = "<html>Login</html>", .tipoConteudo = "text/html"},
         "a resposta da plataforma não pôde ser lida: o tipo de conteúdo é text/html, não JSON"},
        {"nested too deep",
         {.corpo = std::string(100000, '[') + std::string(100000, ']')},
         "a resposta da plataforma não pôde ser lida: JSON com mais de 64 níveis"},
        {"a list", {.corpo = R"(["abc"])"}, "a resposta da plataforma não é um objeto JSON"},
        {"token as number", {.corpo = R"({"access_token": 5})"}, "\"access_token\""},
        {"HTML error page",
         {.status = 500, .corpo = "<html>Erro</html>", .tipoConteudo = "text/html"},
         "500"},
        {"401", {.status = 401, .corpo = "{}"}, "401"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        servidor.Rota("POST", "/api/token", c.token);
        Cliente cliente(Config(), mensagens);
        const int antes = Requisicoes("/api/sales-order");
        EXPECT_FALSE(cliente.EnviarComPost("/api/sales-order", "{}"));
        EXPECT_EQ(Requisicoes("/api/sales-order"), antes);
        EXPECT_NE(mensagens.ParaTexto().find("Erro ao gerar o token: "), std::string::npos);
        EXPECT_NE(mensagens.ParaTexto().find(c.esperado), std::string::npos) << mensagens.ParaTexto();
    }
    EXPECT_FALSE(TemSegredo(Arquivos() + mensagens.ParaTexto()));
}

TEST_F(EqualsClienteTest, NoAnswerAndMissingSettingsAreToldAndNothingRaises) {
    Token();
    servidor.RotaLenta("GET", "/api/client/1/status", std::chrono::milliseconds(3000));
    Cliente cliente(Config(), mensagens);
    EXPECT_FALSE(cliente.EnviarComGetEC("/api/client/1/status"));
    EXPECT_NE(mensagens.ParaTexto().find("Problemas ao enviar dados "), std::string::npos);

    // No webhook address: written to the webhook's log, nothing told, nothing sent.
    mensagens.Limpar();
    {
        std::ofstream ini(pasta.Caminho() / "vorn.ini");
        ini << "[APIEquals]\n";
    }
    fw::TnConfig vazio(pasta.Caminho() / "vorn.ini");
    Cliente semEndereco(vazio, mensagens);
    EXPECT_FALSE(semEndereco.EnviarComGetEC("/api/client/1/status"));
    EXPECT_FALSE(semEndereco.EnviarComGetRaioX("/parceiro/bandeiras", "1"));
    EXPECT_NE(mensagens.ParaTexto().find("chave Url)"), std::string::npos);
    EXPECT_NE(mensagens.ParaTexto().find("chave UrlRaioX)"), std::string::npos);
    EXPECT_FALSE(semEndereco.EnviarComPostMorvane("{}", "id", "log_equals_morvane_retorno_erro_x.log"));
    EXPECT_NE(Arquivos().find("log_equals_morvane_retorno_erro_x.log"), std::string::npos);
    EXPECT_FALSE(TemSegredo(Arquivos() + mensagens.ParaTexto()));
}

} // namespace
} // namespace vorn
