// The Open Finance connection list and bank list against a fake service on 127.0.0.1, writing to SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarBancosPluggy_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarConexaoBancaria_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarIDConexaoBancaria_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestCancelar_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kRotaConexoes = "/api/v1/Cliente/ListarConexoes";
constexpr const char* kRotaBancos = "/api/v1/Conector/Listar";

class OpenFinanceConexoesTest : public ::testing::Test {
protected:
    OpenFinanceConexoesTest() {
        servidor.Rota("POST", "/api/v1/autenticacao/token",
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-1"}})"});
        for (const auto& [estab, cnpj] : std::vector<std::pair<int, const char*>>{
                 {1, "11111111000111"}, {2, "22222222000122"}, {3, "33333333000133"}})
            con->ExecuteDirect(
                "INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL, "
                "STATUSCADASTRO, IDCONEXAOBANCARIA) VALUES (1, :e, :c, 0, 0)",
                {estab, std::string(cnpj)});
    }
    TVornOpenFinanceApiRequest Api() {
        return TVornOpenFinanceApiRequest(fw::TnApi("OpenFinance", servidor.Url()), "chave-1", {4321, "1"},
                                          mensagens);
    }
    std::vector<std::string> Linhas(const char* sql) {
        const auto rs = con->ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") + rs->Valor(i, c).AsString();
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<std::string> Cadastros() {
        return Linhas(
            "SELECT INSCRFEDERAL, IDCONEXAOBANCARIA, STATUSCADASTRO FROM OPENFINANCECADASTROEMPRESA");
    }

    fw::teste::ServidorHttpFalso servidor;
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
    fw::TnControleMensagem mensagens;
};

TEST_F(OpenFinanceConexoesTest, ConnectionListGivesEachCnpjItsConnectionAndStatus) {
    // A connected one then an inactive one keeps the first id, connected; awaiting consent wins over
    // connected; situation 5 is inactive; a CNPJ not registered changes nothing.
    servidor.Rota("GET", kRotaConexoes, {.corpo = R"({"success": true, "data": [
                      {"inscricaoFederal": "11111111000111", "situacaoConexao": 0, "id": 10},
                      {"inscricaoFederal": "22222222000122", "situacaoConexao": 2, "id": 7},
                      {"inscricaoFederal": "11111111000111", "situacaoConexao": 1, "id": 11},
                      {"inscricaoFederal": "22222222000122", "situacaoConexao": 0, "id": 9},
                      {"inscricaoFederal": "33333333000133", "situacaoConexao": 5, "id": 3},
                      {"inscricaoFederal": "99999999000199", "situacaoConexao": 0, "id": 1}]})"});
    auto api = Api();
    api.GerarToken();
    const auto conexoes = TVornOpenFinanceApiRequestBuscarIDConexaoBancaria(api, *con).Executar();
    EXPECT_EQ(conexoes.size(), 4U);
    EXPECT_EQ(Cadastros(),
              (std::vector<std::string>{"11111111000111|10|2", "22222222000122|9|1", "33333333000133|3|3"}));
    const auto req = servidor.UltimaRequisicao();
    EXPECT_EQ(req.Cabecalho("Authorization"), "Bearer tk-1");
    EXPECT_EQ(req.Cabecalho("x-api-key"), "chave-1");
    EXPECT_TRUE(mensagens.ParaTexto().empty());
}

TEST_F(OpenFinanceConexoesTest, WithoutTokenOrWithAMalformedAnswerNothingChanges) {
    const auto antes = Cadastros();
    servidor.Rota(
        "GET", kRotaConexoes,
        {.corpo =
             R"({"success": true, "data": [{"inscricaoFederal": "11111111000111", "situacaoConexao": 2, "id": 4}]})"});
    auto semToken = Api();
    EXPECT_TRUE(TVornOpenFinanceApiRequestBuscarIDConexaoBancaria(semToken, *con).Executar().empty());
    EXPECT_TRUE(servidor.Requisicoes().empty());

    struct Caso {
        const char* corpo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {R"({"success": true, "data": [{"inscricaoFederal": "11111111000111", "situacaoConexao": 2, "id": 4},
                                        {"inscricaoFederal": "22222222000122", "situacaoConexao": 2, "id": "7"}]})",
         "  [ERRO] Mensagem: O campo \"id\" da resposta do serviço não é um número inteiro"},
        {R"({"success": true, "data": {"inscricaoFederal": "11111111000111"}})",
         "  [ERRO] Mensagem: O campo \"data\" da resposta do serviço não é uma lista"},
        {R"({"success": true, "data": [{"situacaoConexao": 2, "id": 4}]})",
         "  [ERRO] Mensagem: A resposta do serviço não traz o campo \"inscricaoFederal\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.corpo);
        mensagens.Limpar();
        servidor.Rota("GET", kRotaConexoes, {.corpo = c.corpo});
        auto api = Api();
        api.GerarToken();
        EXPECT_TRUE(TVornOpenFinanceApiRequestBuscarIDConexaoBancaria(api, *con).Executar().empty());
        EXPECT_EQ(mensagens.ParaTexto(),
                  std::string("[ERRO] Erro ao realizar a requisição!\n") + c.mensagem + "\n");
        EXPECT_EQ(Cadastros(), antes);
    }
}

TEST_F(OpenFinanceConexoesTest, BankListAddsOnlyTheBanksNotStored) {
    con->ExecuteDirect("INSERT INTO OPENFINANCEBANCOSPLUGGY (CODIGOBANCO, DESCRICAO) VALUES (201, 'Itaú')");
    const std::string longo(250, 'b');
    servidor.Rota(
        "GET", kRotaBancos,
        {.corpo =
             R"({"success": true, "data": [{"id": 201, "name": "Itaú Unibanco"}, {"id": 202, "name": "Inter"},
                                {"id": 202, "name": "Inter de novo"}, {"id": 203, "name": ")" +
             longo + R"("}]})"});
    auto api = Api();
    api.GerarToken();
    EXPECT_EQ(TVornOpenFinanceApiRequestAtualizarBancosPluggy(api, *con).Executar(), 2);
    EXPECT_EQ(Linhas("SELECT CODIGOBANCO, DESCRICAO FROM OPENFINANCEBANCOSPLUGGY"),
              (std::vector<std::string>{"201|Itaú", "202|Inter", "203|" + std::string(200, 'b')}));
    // Once more: nothing new.
    EXPECT_EQ(TVornOpenFinanceApiRequestAtualizarBancosPluggy(api, *con).Executar(), 0);

    // A malformed element adds none of the others.
    servidor.Rota(
        "GET", kRotaBancos,
        {.corpo = R"({"success": true, "data": [{"id": 300, "name": "Novo"}, {"id": 301, "name": null}]})"});
    EXPECT_EQ(TVornOpenFinanceApiRequestAtualizarBancosPluggy(api, *con).Executar(), 0);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCEBANCOSPLUGGY"), (std::vector<std::string>{"3"}));
    EXPECT_NE(mensagens.ParaTexto().find("O campo \"name\" da resposta do serviço não é um texto"),
              std::string::npos);
}

// "Cancelar" changes the rows only when the service confirmed the cancellation.
TEST_F(OpenFinanceConexoesTest, CancelChangesTheRowsOnlyWhenTheServiceConfirmed) {
    constexpr const char* kRotaCancelar = "/api/v1/ConexaoBancaria/inativar";
    const auto prepararContas = [&] {
        con->ExecuteDirect("DELETE FROM OPENFINANCECADASTROEMPDET");
        con->ExecuteDirect("UPDATE OPENFINANCECADASTROEMPRESA SET DATACONSENTIMENTO = '2026-02-03', "
                           "STATUSCADASTRO = 2, IDCONEXAOBANCARIA = 10");
        con->ExecuteDirect(
            "INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO, "
            "INSCRFEDERAL) VALUES (1, 1, 1, '1-1', '11111111000111'), (1, 2, 1, '2-2', "
            "'22222222000122')");
    };
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa resposta;
        bool confirmado;
    };
    const Caso casos[] = {
        {"confirmed", {.corpo = R"({"success": true, "data": null})"}, true},
        {"refused", {.corpo = R"({"success": false, "messages": ["Conexão inexistente"]})"}, false},
        {"500", {.status = 500, .corpo = "erro"}, false},
        {"not JSON", {.corpo = "ok"}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        prepararContas();
        servidor.Rota("POST", kRotaCancelar, c.resposta);
        auto api = Api();
        api.GerarToken();
        EXPECT_EQ(TVornOpenFinanceApiRequestCancelar(api, *con).Executar(10, "11.111.111/0001-11"),
                  c.confirmado);
        EXPECT_EQ(servidor.UltimaRequisicao().Parametro("conexaoBancariaId"), "10");
        EXPECT_EQ(
            Linhas("SELECT INSCRFEDERAL, STATUSCADASTRO, DATACONSENTIMENTO FROM OPENFINANCECADASTROEMPRESA "
                   "WHERE CODIGOESTAB < 3"),
            (std::vector<std::string>{c.confirmado ? "11111111000111|5|" : "11111111000111|2|2026-02-03",
                                      "22222222000122|2|2026-02-03"}));
        const std::vector<std::string> contas =
            c.confirmado ? std::vector<std::string>{"2-2"} : std::vector<std::string>{"1-1", "2-2"};
        EXPECT_EQ(Linhas("SELECT CONTABANCO FROM OPENFINANCECADASTROEMPDET"), contas);
    }
    // Without a token nothing is sent.
    const auto enviadas = servidor.Requisicoes().size();
    auto semToken = Api();
    EXPECT_FALSE(TVornOpenFinanceApiRequestCancelar(semToken, *con).Executar(10, "11111111000111"));
    EXPECT_EQ(servidor.Requisicoes().size(), enviadas);
}

TEST_F(OpenFinanceConexoesTest, RefreshAsksForEachConnectionAwaitingConsentAndGoesOnAfterARefusal) {
    con->ExecuteDirect(
        "UPDATE OPENFINANCECADASTROEMPRESA SET STATUSCADASTRO = 1, IDCONEXAOBANCARIA = 10 + CODIGOESTAB "
        "WHERE CODIGOESTAB < 3");
    con->ExecuteDirect(
        "UPDATE OPENFINANCECADASTROEMPRESA SET STATUSCADASTRO = 2, IDCONEXAOBANCARIA = 13 WHERE "
        "CODIGOESTAB = 3");
    servidor.RotaDinamica("GET", "/api/v1/ConexaoBancaria/atualizar-contas-bancarias",
                          [](const fw::teste::RequisicaoRecebida& r) {
                              return r.Parametro("conexaoBancariaId") == "11"
                                         ? fw::teste::RespostaFalsa{.corpo =
                                                                        R"({"success": true, "data": null})"}
                                         : fw::teste::RespostaFalsa{.status = 500, .corpo = "erro"};
                          });
    auto api = Api();
    api.GerarToken();
    EXPECT_EQ(TVornOpenFinanceApiRequestAtualizarConexaoBancaria(api, *con).Executar(), 1);
    std::vector<std::string> pedidas;
    for (const auto& r : servidor.Requisicoes())
        if (r.metodo == "GET") pedidas.push_back(r.Parametro("conexaoBancariaId"));
    std::sort(pedidas.begin(), pedidas.end());
    EXPECT_EQ(pedidas, (std::vector<std::string>{"11", "12"}));
    // Only the refused one is told.
    const auto texto = mensagens.ParaTexto();
    const auto primeiro = texto.find("Erro ao realizar a requisição!");
    EXPECT_NE(primeiro, std::string::npos);
    EXPECT_EQ(texto.find("Erro ao realizar a requisição!", primeiro + 1), std::string::npos);
}

} // namespace
} // namespace vorn
