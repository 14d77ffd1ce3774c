#include "framework/net/TnApi.h"

#include "framework/base/Erros.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/RespostaJson.h"
#include "framework/net/tests/ApoioRede.h"
#include "framework/session/TnConfig.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using teste::PastaTemporaria;
using teste::ServidorHttpFalso;

TEST(TnApiTest, RequisicaoTipadaSobAUrlBase) {
    ServidorHttpFalso servidor;
    servidor.Rota("GET", "/api/v2/empresas/12.345/lancamentos",
                  {200, R"({"data": [{"id": 1}], "total": 1})"});
    TnApi api("Contabil", servidor.Url() + "/api/v2");
    api.Http().AdicionarCabecalho("X-Cliente", "vorn");

    TnApiRequest req(MetodoHttp::Get, {"empresas", "12.345", "lancamentos"});
    req.AdicionarParametro("de", "2024-01-01")
        .AdicionarParametro("conta", "1.1 & 2")
        .AdicionarCabecalho("X-Pedido", "7");
    const auto resposta = api.Executar(req);

    EXPECT_EQ(resposta.Status(), 200);
    EXPECT_EQ(resposta.Json()["total"], 1);
    EXPECT_EQ(resposta.Json()["data"][0]["id"], 1);
    EXPECT_EQ(resposta.Texto(), R"({"data": [{"id": 1}], "total": 1})");
    EXPECT_EQ(resposta.Cabecalho("content-type"), "application/json");
    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.alvo, "/api/v2/empresas/12.345/lancamentos?de=2024-01-01&conta=1.1%20%26%202");
    EXPECT_EQ(r.Parametro("conta"), "1.1 & 2");
    EXPECT_EQ(r.Cabecalho("X-Cliente"), "vorn");
    EXPECT_EQ(r.Cabecalho("X-Pedido"), "7");
    EXPECT_TRUE(r.corpo.empty());
}

TEST(TnApiTest, CorpoJsonEmQualquerMetodo) {
    ServidorHttpFalso servidor;
    servidor.Rota("POST", "/lotes", {201, R"({"lote": 15})"});
    servidor.Rota("GET", "/busca", {200, "[]"});
    TnApi api("Contabil", servidor.Url());

    const auto criado = api.Executar(TnApiRequest(MetodoHttp::Post, {"lotes"}).SetCorpo({{"itens", {1, 2}}}));
    EXPECT_EQ(criado.Status(), 201);
    EXPECT_EQ(criado.Json()["lote"], 15);
    EXPECT_EQ(servidor.UltimaRequisicao().corpo, R"({"itens":[1,2]})");

    const auto busca = api.Executar(TnApiRequest(MetodoHttp::Get, {"busca"}).SetCorpo({{"cnpj", "1"}}));
    EXPECT_TRUE(busca.Json().is_array());
    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.metodo, "GET");
    EXPECT_EQ(r.corpo, R"({"cnpj":"1"})");
    EXPECT_EQ(r.Cabecalho("Content-Type"), "application/json; charset=utf-8");
}

TEST(TnApiTest, JsonInvalidoDaErroClaroEArquivoSemToken) {
    ServidorHttpFalso servidor;
    servidor.RotaJsonInvalido("GET", "/saldo", R"({"token_eco": "tok-secreto-42", "saldo": 10,)");
    servidor.Rota("GET", "/vazio", {204, ""});
    PastaTemporaria pasta;
    pasta.Criar("vorn.ini", "[Servico_Saldo]\nUrl=" + servidor.Url() + "\n");
    pasta.Criar("segredos.ini", "[Servico_Saldo]\nToken=tok-secreto-42\n");
    auto api = TnApi::DaConfiguracao(TnConfig(pasta.Caminho() / "vorn.ini"), "Servico_Saldo");

    const auto resposta = api.Executar(TnApiRequest(MetodoHttp::Get, {"saldo"}));
    EXPECT_EQ(resposta.Status(), 200);
    try {
        resposta.Json();
        FAIL() << "devia falhar";
    } catch (const EHttp& e) {
        const std::string texto = e.what();
        EXPECT_NE(texto.find("Servico_Saldo"), std::string::npos) << texto;
        EXPECT_NE(texto.find("status 200"), std::string::npos) << texto;
        EXPECT_NE(texto.find("JSON"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("tok-secreto-42"), std::string::npos) << texto;
        const auto arquivo = teste::LerArquivoFalha(e);
        EXPECT_NE(arquivo.find("\"saldo\": 10,"), std::string::npos) << arquivo;
        EXPECT_EQ(arquivo.find("tok-secreto-42"), std::string::npos) << arquivo;
    }
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("Authorization"), "Bearer tok-secreto-42");

    const auto vazia = api.Executar(TnApiRequest(MetodoHttp::Get, {"vazio"}));
    EXPECT_EQ(vazia.Status(), 204);
    try {
        vazia.Json();
        FAIL() << "um corpo vazio não é JSON";
    } catch (const EHttp& e) {
        EXPECT_NE(std::string(e.what()).find("status 204"), std::string::npos) << e.what();
        teste::LerArquivoFalha(e);
    }
}

// What a service's answer must be to be read as its JSON: the content type JSON's (or none), a body that
// parses, nested within the limit.
TEST(RespostaJsonTest, SoOJsonQueOServicoFalaELido) {
    const struct {
        const char* nome;
        std::string tipo;
        std::string corpo;
        const char* motivo; // nullptr: read
    } casos[] = {
        {"JSON", "application/json", R"({"a": 1})", nullptr},
        {"JSON com charset", "Application/JSON; charset=utf-8", "[1]", nullptr},
        {"problema em JSON", "application/problem+json", R"({"title": "x"})", nullptr},
        {"sem tipo", "", R"({"a": 1})", nullptr},
        {"página HTML", "text/html; charset=utf-8", "<html></html>",
         "o tipo de conteúdo é text/html, não JSON"},
        {"JSON como texto", "text/plain", R"({"a": 1})", "o tipo de conteúdo é text/plain, não JSON"},
        {"vazio", "application/json", "  ", "a resposta veio vazia"},
        {"cortado", "application/json", R"({"a": )", "JSON inválido na posição 7"},
        {"aninhado demais", "application/json", std::string(100000, '[') + std::string(100000, ']'),
         "JSON com mais de 64 níveis"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        RespostaHttp resposta{.status = 200, .cabecalhos = {{"Content-Type", c.tipo}}, .corpo = c.corpo};
        if (c.tipo.empty()) resposta.cabecalhos.clear();
        if (!c.motivo) {
            EXPECT_NO_THROW((void)LerJsonResposta(resposta));
            continue;
        }
        try {
            (void)LerJsonResposta(resposta);
            ADD_FAILURE() << "devia recusar";
        } catch (const ERespostaIlegivel& e) {
            EXPECT_EQ(std::string(e.what()), c.motivo);
        }
    }
}

// A typed answer of another format fails like one that does not parse, with the answer kept; the error
// gives its reason alone too.
TEST(TnApiTest, RespostaDeOutroFormatoFalhaComOMotivo) {
    ServidorHttpFalso servidor;
    servidor.Rota("GET", "/pagina", {.corpo = R"({"a": 1})", .tipoConteudo = "text/html"});
    auto api = TnApi("Servico_Pagina", servidor.Url());
    const auto resposta = api.Executar(TnApiRequest(MetodoHttp::Get, {"pagina"}));
    try {
        resposta.Json();
        FAIL() << "devia falhar";
    } catch (const EHttp& e) {
        EXPECT_NE(std::string(e.what()).find("o tipo de conteúdo é text/html, não JSON"), std::string::npos)
            << e.what();
        EXPECT_NE(e.Motivo().find("o tipo de conteúdo é text/html"), std::string::npos) << e.Motivo();
        EXPECT_EQ(e.Motivo().find(servidor.Url()), std::string::npos) << e.Motivo();
        EXPECT_NE(teste::LerArquivoFalha(e).find(R"({"a": 1})"), std::string::npos);
    }
}

TEST(TnApiTest, NaoAutorizadoEErroDeStatus) {
    ServidorHttpFalso servidor;
    servidor.RotaNaoAutorizada("GET", "/me");
    servidor.Rota("DELETE", "/lotes/3", {409, R"({"erro": "lote fechado"})"});
    TnApi api("Contabil", servidor.Url());

    try {
        api.Executar(TnApiRequest(MetodoHttp::Get, {"me"}));
        FAIL() << "devia falhar";
    } catch (const EHttpNaoAutorizado& e) {
        EXPECT_EQ(e.Status(), 401);
        teste::LerArquivoFalha(e);
    }
    try {
        api.Executar(TnApiRequest(MetodoHttp::Delete, {"lotes", "3"}));
        FAIL() << "devia falhar";
    } catch (const EHttp& e) {
        EXPECT_EQ(e.Status(), 409);
        EXPECT_NE(std::string(e.what()).find("Serviço Contabil"), std::string::npos) << e.what();
        teste::LerArquivoFalha(e);
    }
    EXPECT_EQ(api.UltimaResposta().corpo, R"({"erro": "lote fechado"})");
}

TEST(TnApiTest, ExigeUrlBase) {
    EXPECT_THROW(TnApi("X", ""), ENError);
    EXPECT_THROW(TnApi("X", "servidor/api"), ENError);
    TnHTTP semNome;
    EXPECT_THROW(TnApi{semNome}, ENError);
    // Without a name the service is known by its base URL, without query or credentials.
    semNome.SetUrlBase("http://u:p@127.0.0.1:1/api?chave=1");
    EXPECT_EQ(TnApi{semNome}.Servico(), "http://127.0.0.1:1/api");
}

} // namespace
} // namespace fw
