// The office's registration with the Open Finance service and its edit when the service no longer finds the
// office, against a fake service on 127.0.0.1, on SQLite and, with VORN_TEST_DB, PostgreSQL: the key stored
// ciphered and never told nor written to a file.

#include "framework/base/Arquivos.h"
#include "framework/base/Cifra.h"
#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEnviarEscritorio_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kRotaInserir = "/api/v1/cliente/inserir";
constexpr const char* kRotaEditar = "/api/v1/Cliente/Editar";
constexpr const char* kRotaTokenEscritorio = "/api/v1/autenticacao/token";
constexpr const char* kInstalacao = "chave-da-instalacao-77";
constexpr const char* kPrivada = "chave-privada-do-escritorio-5e1";

class OpenFinanceEscritorioTest : public ::testing::Test {
protected:
    OpenFinanceEscritorioTest() { fw::DefinirDirTempUsuario(pasta.Caminho()); }
    ~OpenFinanceEscritorioTest() override { fw::DefinirDirTempUsuario({}); }

    TVornOpenFinanceApiRequest Api(std::string chave, fw::Conexao* conexao = nullptr) {
        return TVornOpenFinanceApiRequest(
            fw::TnApi("OpenFinance", servidor.Url()), std::move(chave),
            {.codigo = 4321, .cnpj = "12.345.678/0001-90", .nome = "Escritório Modelo"}, mensagens, conexao);
    }
    std::string ChaveGravada() {
        const auto rs = con->ExecuteQuery("SELECT OPENFINANCECHAVESECRETA FROM OPCAOSISTEMA");
        return rs->IsEmpty() ? std::string() : rs->Valor(0, 0).AsString();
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
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
    fw::TnControleMensagem mensagens;
    const fw::ChaveCifra cifra = fw::ChaveDeTexto(kInstalacao);
};

TEST_F(OpenFinanceEscritorioTest, RegistrationStoresTheOfficeKeyCipheredAndItIsSentFromThen) {
    servidor.Rota(
        "POST", kRotaInserir,
        {.corpo = std::string(R"({"success": true, "data": {"chavePrivada": ")") + kPrivada + R"("}})"});
    EXPECT_FALSE(TnOpenFinanceFuncoes::GetApiKey(*con, cifra));
    auto cadastro = Api(kInstalacao);
    EXPECT_TRUE(TVornOpenFinanceApiRequestEnviarEscritorio(cadastro, *con, cifra).Executar());
    const auto req = servidor.UltimaRequisicao();
    EXPECT_EQ(req.Cabecalho("x-api-key"), kInstalacao);
    EXPECT_EQ(req.Cabecalho("Authorization"), "");
    EXPECT_EQ(nlohmann::json::parse(req.corpo), (nlohmann::json{{"razaoSocial", "Escritório Modelo"},
                                                                {"inscricaoFederal", "12345678000190"},
                                                                {"morvaneId", 4321}}));
    EXPECT_EQ(TnOpenFinanceFuncoes::GetApiKey(*con, cifra), std::optional<std::string>(kPrivada));
    EXPECT_EQ(ChaveGravada().find(kPrivada), std::string::npos);
    EXPECT_TRUE(mensagens.ParaTexto().empty());

    // Registered again (a second office key), the options row is the same one.
    TnOpenFinanceFuncoes::GravarChaveEscritorio(*con, "outra", cifra);
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM OPCAOSISTEMA")->Valor(0, 0).AsInt64(), 1);
    EXPECT_EQ(TnOpenFinanceFuncoes::GetApiKey(*con, cifra), std::optional<std::string>("outra"));

    // Read with another installation key, the stored key is refused without telling it.
    try {
        TnOpenFinanceFuncoes::GetApiKey(*con, fw::ChaveDeTexto("outra-instalacao"));
        ADD_FAILURE() << "read with another key";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("não pôde ser lida"), std::string::npos);
    }

    // The requests of the registered office send its key.
    servidor.Rota("POST", kRotaTokenEscritorio,
                  {.corpo = R"({"success": true, "data": {"bearerToken": "tk"}})"});
    auto api = Api(*TnOpenFinanceFuncoes::GetApiKey(*con, cifra));
    api.GerarToken();
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("x-api-key"), "outra");
}

TEST_F(OpenFinanceEscritorioTest, RefusedOrHostileRegistrationIsToldAndStoresNothing) {
    const std::string enorme(1 << 20, 'y');
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa resposta;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"refused",
         {.corpo = R"({"success": false, "messages": ["CNPJ já cadastrado"]})"},
         "CNPJ já cadastrado"},
        {"401",
         {.status = 401, .corpo = R"({"success": false, "messages": ["Chave inválida"]})"},
         "Chave inválida"},
        {"500 with a page",
         {.status = 500, .corpo = "<html>x</html>", .tipoConteudo = "text/html"},
         "Retorno dos dados da API foram gravados no arquivo de log"},
        {"not JSON", {.corpo = R"({"success": true, "data": )"}, "não pôde ser lida: JSON inválido"},
        {"a page with 200",
         {.corpo = "<html>Em manutenção</html>", .tipoConteudo = "text/html"},
         "A resposta do serviço não pôde ser lida: o tipo de conteúdo é text/html, não JSON"},
        {"JSON under another type",
         {.corpo = R"({"success": true, "data": {"chavePrivada": "k"}})", .tipoConteudo = "text/plain"},
         "o tipo de conteúdo é text/plain, não JSON"},
        {"nested too deep",
         {.corpo = R"({"success": true, "data": )" + std::string(5000, '[') + std::string(5000, ']') + "}"},
         "JSON com mais de 64 níveis"},
        {"no key", {.corpo = R"({"success": true, "data": {}})"}, "não traz o campo \"chavePrivada\""},
        {"key as number",
         {.corpo = R"({"success": true, "data": {"chavePrivada": 12}})"},
         "O campo \"chavePrivada\" da resposta do serviço não é um texto"},
        {"empty key", {.corpo = R"({"success": true, "data": {"chavePrivada": "  "}})"}, "está vazio"},
        {"data as a list", {.corpo = R"({"success": true, "data": []})"}, "não é um objeto"},
        {"huge message",
         {.status = 400, .corpo = R"({"success": false, "messages": [")" + enorme + R"("]})"},
         "Mensagem: yyyy"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        servidor.Rota("POST", kRotaInserir, c.resposta);
        auto api = Api(kInstalacao);
        EXPECT_FALSE(TVornOpenFinanceApiRequestEnviarEscritorio(api, *con, cifra).Executar());
        EXPECT_EQ(ChaveGravada(), "");
        const auto texto = mensagens.ParaTexto();
        EXPECT_NE(texto.find(c.mensagem), std::string::npos) << texto;
        EXPECT_LT(texto.size(), 2000U);
    }
    EXPECT_EQ(Arquivos().find(kInstalacao), std::string::npos);
}

TEST_F(OpenFinanceEscritorioTest,
       TokenRefusedForAnOfficeNotFoundRunsTheOfficeEditOnlyWithRegisteredAccounts) {
    struct Caso {
        const char* mensagem;
        bool contaComHifen;
        bool edicaoAceita;
        std::vector<std::string> esperado;
    };
    const std::string editado = "[OK] Atenção: Não foi possível gerar o token de autenticação do "
                                "escritório, pois foi  identificada alteração no CNPJ.";
    const std::string aviso =
        "[AVISO] Alteração de CNPJ do Escritório realizado com sucesso! Execute a rotina "
        "novamente!";
    const std::string erro = "[ERRO] Erro ao realizar a requisição!";
    const Caso casos[] = {
        {"CLIENTE NAO LOCALIZADO", true, true, {editado, aviso}},
        {"Cliente não localizado.", true, true, {editado, aviso}},
        {"cliente nÃo LOCALIZADO", true, true, {editado, aviso}},
        {"Cliente não localizado", false, true, {erro, "  [ERRO] Mensagem: Cliente não localizado"}},
        {"Cliente não localizado", true, false, {}},
        {"Chave inválida", true, true, {erro, "  [ERRO] Mensagem: Chave inválida"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.mensagem) + (c.contaComHifen ? " com conta" : " sem conta") +
                     (c.edicaoAceita ? "" : ", edição recusada"));
        mensagens.Limpar();
        con->ExecuteDirect("DELETE FROM OPENFINANCECADASTROEMPDET");
        con->ExecuteDirect(
            "INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO) "
            "VALUES (1, 1, 1, :c)",
            {fw::Variant(std::string(c.contaComHifen ? "1234-5" : "12345"))});
        servidor.Rota("POST", kRotaTokenEscritorio,
                      {.corpo = nlohmann::json{{"success", false}, {"messages", {c.mensagem}}}.dump()});
        servidor.Rota("PUT", kRotaEditar,
                      {.corpo = c.edicaoAceita ? R"({"success": true, "data": null})"
                                               : R"({"success": false, "messages": ["Não"]})"});
        const auto antes = servidor.Requisicoes().size();
        auto api = Api(kPrivada, con.get());
        EXPECT_EQ(api.GerarToken().Token(), "");
        std::vector<std::string> linhas;
        std::istringstream texto(mensagens.ParaTexto());
        for (std::string linha; std::getline(texto, linha);)
            linhas.push_back(linha);
        EXPECT_EQ(linhas, c.esperado);
        const auto requisicoes = servidor.Requisicoes();
        const bool editou = requisicoes.size() == antes + 2;
        EXPECT_EQ(editou, c.contaComHifen && std::string_view(c.mensagem) != "Chave inválida");
        if (editou) {
            const auto& edicao = requisicoes.back();
            EXPECT_EQ(edicao.metodo, "PUT");
            EXPECT_EQ(edicao.Cabecalho("x-api-key"), kPrivada);
            EXPECT_EQ(edicao.Cabecalho("Authorization"), "");
            EXPECT_EQ(nlohmann::json::parse(edicao.corpo),
                      (nlohmann::json{{"razaoSocial", "Escritório Modelo"},
                                      {"inscricaoFederal", "12345678000190"},
                                      {"morvaneId", 4321}}));
        }
    }
    // Without the database the refusal is told like any other.
    mensagens.Limpar();
    servidor.Rota("POST", kRotaTokenEscritorio,
                  {.corpo = R"({"success": false, "messages": ["CLIENTE NAO LOCALIZADO"]})"});
    auto semBanco = Api(kPrivada);
    EXPECT_FALSE(semBanco.TokenValido());
    EXPECT_NE(mensagens.ParaTexto().find("Mensagem: CLIENTE NAO LOCALIZADO"), std::string::npos);
    EXPECT_EQ(Arquivos().find(kPrivada), std::string::npos);
}

} // namespace
} // namespace vorn
