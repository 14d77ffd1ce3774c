// The credentialing service against a fake platform: the sales-order document pinned by a golden file,
// registration answers, the webhook, and hostile answers that record nothing.

#include "framework/db/Conexao.h"
#include "reconciliation/open_finance_cards/VornIntegracaoEqualsCredenciamento_U.h"
#include "reconciliation/open_finance_cards/tests/EqualsTeste.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace vorn {
namespace {

constexpr const char* kCnpjEquals = "12345678000190";
constexpr const char* kStatusEstab = "/api/establishment/12345678000190/status";

TVornJsonCredenciamento DocumentoEquals() {
    TVornJsonCredenciamento d;
    const auto nome = MontarRazaoSocial("Mercado Alfa", "Alfa Comércio Ltda", "11.222.333/0001-81");
    d.address = {.address = "Rua das Flores",
                 .CEP = SomenteLetrasDigitos("01310-100"),
                 .city = "São Paulo",
                 .complement = "Sala 2",
                 .neighborhood = "Centro",
                 .number = "100",
                 .state = "SP"};
    d.cnae = SomenteLetrasDigitos("4711-3/02");
    d.companyName = nome;
    d.contacts = {{.email = "contador@escritorio.test", .name = "Ana Contadora"},
                  {.email = "loja@alfa.test", .name = nome}};
    d.documentNumber = kCnpjEquals;
    d.establishments = {
        {.companyName = nome, .documentNumber = kCnpjEquals, .tradeName = "Alfa Comércio Ltda"}};
    d.externalIdentifier = kCnpjEquals;
    d.modules = {TModules{}};
    d.partnerId = 26;
    d.salesChannelId = 76;
    d.salesOfferId = 100;
    d.sellerMail = "vendas@fabricante.test";
    d.sellerName = "Bruna";
    d.tradeName = "Alfa Comércio Ltda";
    return d;
}

class EqualsCredenciamentoTest : public ::testing::Test, public teste::AmbienteEquals {
protected:
    EqualsCredenciamentoTest() { Token(); }
    // A registration run; the codes it recorded.
    ListaCodigoEquals Registrar() {
        ListaCodigoEquals codigos;
        auto servico = NovaIntegracaoEqualsEnvCred(Config(), *con, mensagens);
        servico->SetDados(documento)
            .SetCodigoEmpresa(1)
            .SetCodigoEstab(2)
            .SetLstCodigoEquals(codigos)
            .EnviarRegistro();
        return codigos;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
    TVornJsonCredenciamento documento = DocumentoEquals();
};

TEST_F(EqualsCredenciamentoTest, SalesOrderIsByteEqualToTheGoldenFile) {
    std::ifstream f(std::filesystem::path(__FILE__).parent_path() / "PedidoVendaEquals.json");
    const std::string golden(std::istreambuf_iterator<char>(f), {});
    EXPECT_EQ(ObjetoParaJson(documento), golden);
}

TEST_F(EqualsCredenciamentoTest, ComposedNameKeepsFiftyCharactersOnWholeCharacters) {
    const std::string nome60 = "Ação" + std::string(56, 'x');
    const auto nome = MontarRazaoSocial(nome60, "", "11222333000181");
    EXPECT_EQ(nome, "Ação" + std::string(29, 'x') + " - 11222333000181");
    EXPECT_EQ(MontarRazaoSocial("", "Legal", "1"), "Legal - 1");
    EXPECT_EQ(MontarRazaoSocial("X", "", std::string(60, '9')), std::string(50, '9'));
}

TEST_F(EqualsCredenciamentoTest, RegistrationAnswers) {
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa status;
        fw::teste::RespostaFalsa pedido;
        std::int64_t codigo; // 0: nothing recorded
        bool enviado;
        const char* linha;
    };
    const fw::teste::RespostaFalsa livre{.corpo = R"({"equalsClientId": null})"};
    const Caso casos[] = {
        {"201 with credenciamentoId",
         livre,
         {.status = 201, .corpo = R"({"credenciamentoId": 123})"},
         123,
         true,
         "Cadastro realizado com sucesso para o CNPJ: 12345678000190"},
        {"already a client with its identifier",
         {.corpo = R"({"equalsClientId": 0})"},
         {.corpo = R"({"codigo": "16", "mensagem": "Cliente já possui cadastro com o identificador 4567!"})"},
         4567,
         true,
         "Cadastro realizado"},
        {"already a client without identifier",
         livre,
         {.corpo = R"({"codigo": "16", "mensagem": "Cliente já possui cadastro!"})"},
         0,
         true,
         ""},
        {"establishment already credentialed",
         {.corpo = R"({"equalsClientId": 5})"},
         {},
         0,
         false,
         "Empresa Inscrição Federal: 12345678000190 já credenciada!"},
        {"404 code 19 allows",
         {.status = 404, .corpo = R"({"code": 19})"},
         {.status = 201, .corpo = R"({"credenciamentoId": 7})"},
         7,
         true,
         "Cadastro realizado"},
        {"404 other code lists inconsistencies",
         {.status = 404,
          .corpo = R"({"code": 3, "inconsistencias": [{"code": "cnae", "message": "inv?lido"}]})"},
         {},
         0,
         false,
         "Erro CNPJ 12345678000190 - Campo: cnae - Mensagem: invlido"},
        {"equalsClientId as text",
         {.corpo = R"({"equalsClientId": "5"})"},
         {},
         0,
         false,
         "\"equalsClientId\""},
        {"status answer not JSON",
         {.corpo = "<html></html>", .tipoConteudo = "text/html"},
         {},
         0,
         false,
         "Mensagem: A resposta da plataforma não pôde ser lida: o tipo de conteúdo é text/html, não JSON"},
        {"status answer nested too deep",
         {.corpo = R"({"equalsClientId": )" + std::string(100000, '[') + std::string(100000, ']') + "}"},
         {},
         0,
         false,
         "Mensagem: A resposta da plataforma não pôde ser lida: JSON com mais de 64 níveis"},
        {"status answer empty",
         {.corpo = ""},
         {},
         0,
         false,
         "Mensagem: A resposta da plataforma não pôde ser lida: a resposta veio vazia"},
        {"order answer not JSON",
         livre,
         {.status = 201, .corpo = "{"},
         0,
         true,
         "Mensagem: A resposta da plataforma não pôde ser lida: JSON inválido"},
        {"order answer a list", livre, {.status = 201, .corpo = "[7]"}, 0, true, "não é um objeto JSON"},
        {"order refused",
         livre,
         {.status = 422, .corpo = R"({"Code": "E1", "MESSAGE": "Dados inv\u00e1lidos?"})"},
         0,
         true,
         "Código: E1 - Mensagem: Dados inválidos"},
        {"order with field errors",
         livre,
         {.corpo = R"({"codigo": "", "mensagem": "", "Exception": 1, "camposComErro": null})"},
         0,
         true,
         "Erro ao realizar a requisição!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        servidor.Rota("GET", kStatusEstab, c.status);
        servidor.Rota("POST", "/api/sales-order", c.pedido);
        const int antes = Requisicoes("/api/sales-order");
        const auto codigos = Registrar();
        EXPECT_EQ(Requisicoes("/api/sales-order") - antes, c.enviado ? 1 : 0);
        if (c.codigo) {
            ASSERT_EQ(codigos.count(kCnpjEquals), 1u);
            EXPECT_EQ(codigos.at(kCnpjEquals).IDEquals, c.codigo);
            EXPECT_EQ(codigos.at(kCnpjEquals).CodigoEstab, 2);
        } else {
            EXPECT_TRUE(codigos.empty());
        }
        // The answer's file is named inside the data folder, never by the server's folders.
        EXPECT_EQ(mensagens.ParaTexto().find(pasta.Caminho().string()), std::string::npos)
            << mensagens.ParaTexto();
        if (*c.linha)
            EXPECT_NE(mensagens.ParaTexto().find(c.linha), std::string::npos) << mensagens.ParaTexto();
        else
            EXPECT_EQ(mensagens.ParaTexto(), "");
    }
    // The order sent is the document.
    for (const auto& r : servidor.Requisicoes())
        if (r.caminho == "/api/sales-order") {
            EXPECT_EQ(r.corpo, ObjetoParaJson(documento));
        }
    EXPECT_FALSE(TemSegredo(Arquivos() + mensagens.ParaTexto()));
}

TEST_F(EqualsCredenciamentoTest, WebhookFailuresAreLoggedAndToldWithoutStoppingTheCaller) {
    const std::string caminho = std::string("/webhook/") + teste::kWebhookRegistroEquals;
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa resposta;
        bool aceito;
        const char* noLog;
    };
    const Caso casos[] = {
        {"success", {.corpo = R"({"success": true})"}, true, nullptr},
        {"success false",
         {.corpo = R"({"success": false, "message": "recusado"})"},
         false,
         "Problemas ao enviar dados para a Morvane! CNPJ: 12345678000190 - recusado"},
        {"not JSON",
         {.corpo = "ok"},
         false,
         "Problemas ao enviar dados para a Morvane! CNPJ: 12345678000190 - "},
        {"500",
         {.status = 500, .corpo = "<html>falha</html>", .tipoConteudo = "text/html"},
         false,
         "<html>falha</html>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove_all(pasta.Caminho() / "tmp");
        mensagens.Limpar();
        servidor.Rota("POST", caminho, c.resposta);
        auto servico = NovaIntegracaoEqualsEnvCred(Config(), *con, mensagens);
        servico->SetDados(documento).SetPersoID(321);
        EXPECT_EQ(servico->EnviarRegistroParaMorvane(), c.aceito);
        const auto corpo = nlohmann::ordered_json::parse(servidor.UltimaRequisicao().corpo);
        EXPECT_EQ(corpo.back(), 321);
        EXPECT_EQ(std::prev(corpo.end()).key(), "persoID");
        if (c.noLog) {
            EXPECT_NE(Arquivos().find("log_equals_morvane_retorno_erro_"), std::string::npos);
            EXPECT_NE(Arquivos().find(c.noLog), std::string::npos) << Arquivos();
            EXPECT_NE(mensagens.ParaTexto().find("O aviso ao webhook de credenciamento falhou"),
                      std::string::npos);
        } else {
            EXPECT_EQ(Arquivos(), "");
            EXPECT_EQ(mensagens.ParaTexto(), "");
        }
    }
    EXPECT_FALSE(TemSegredo(Arquivos() + mensagens.ParaTexto()));
}

} // namespace
} // namespace vorn
