// The Open Finance connection list and bank list against a fake service on 127.0.0.1, writing to SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarBancosPluggy_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarConexaoBancaria_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarIDConexaoBancaria_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestCancelar_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEnviarEmpresas_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kRotaConexoes = "/api/v1/Cliente/ListarConexoes";
constexpr const char* kRotaBancos = "/api/v1/Conector/Listar";

// Calls the request classes directly, without a screen. A test sets the fake answers, gets an API
// object from Api, usually asks it for a token, runs one request class and then compares rows,
// requests and messages. The message list belongs to the fixture and is shared by all API objects
// of a test, so its text accumulates until Limpar.
class OpenFinanceConexoesTest : public ::testing::Test {
protected:
    OpenFinanceConexoesTest() {
        servidor.Rota("POST", "/api/v1/autenticacao/token",
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-1"}})"});
        // Three registrations with status 0 and connection id 0, so that any value taken from a
        // service answer shows up as a change. Establishments 4 and 5 are left free for the tests
        // that create their own.
        for (const auto& [estab, cnpj] : std::vector<std::pair<int, const char*>>{
                 {1, "11111111000111"}, {2, "22222222000122"}, {3, "33333333000133"}})
            con->ExecuteDirect(
                "INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL, "
                "STATUSCADASTRO, IDCONEXAOBANCARIA) VALUES (1, :e, :c, 0, 0)",
                {estab, std::string(cnpj)});
    }
    // The object comes back without a token, and the caller must run GerarToken before a request
    // can go out. Several tests skip that on purpose to show that nothing is sent.
    TVornOpenFinanceApiRequest Api() {
        return TVornOpenFinanceApiRequest(fw::TnApi("OpenFinance", servidor.Url()), "chave-1", {4321, "1"},
                                          mensagens);
    }
    // Rows come back sorted as text, so queries need no ORDER BY. A NULL column adds nothing after
    // its bar, which is how a cleared date appears as "11111111000111|5|".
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
    // Six elements but four different CNPJs. The result also counts 99999999000199, although no
    // registration row exists for it.
    EXPECT_EQ(conexoes.size(), 4U);
    // For 22222222000122, id 7 comes first with situation 2, giving status 1. Then id 9 arrives
    // with situation 0: the connected one supplies the id, but the status stays 1. For
    // 11111111000111 the later inactive id 11 replaces neither id 10 nor status 2.
    EXPECT_EQ(Cadastros(),
              (std::vector<std::string>{"11111111000111|10|2", "22222222000122|9|1", "33333333000133|3|3"}));
    // The last request is the list itself, sent after the token was obtained, so it must carry
    // both the token from the fake answer and the office key.
    const auto req = servidor.UltimaRequisicao();
    EXPECT_EQ(req.Cabecalho("Authorization"), "Bearer tk-1");
    EXPECT_EQ(req.Cabecalho("x-api-key"), "chave-1");
    EXPECT_TRUE(mensagens.ParaTexto().empty());
}

TEST_F(OpenFinanceConexoesTest, WithoutTokenOrWithAMalformedAnswerNothingChanges) {
    const auto antes = Cadastros();
    // A valid answer that would change the first registration if it were ever fetched. The
    // snapshot in antes was taken before this, so the later comparisons cover the run without a
    // token too.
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
    // In the first case the first element is well formed and only the second has its id as text.
    // The whole list must be refused all the same: an answer is checked completely before any row
    // is written.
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
        // The message text is compared in full below, so what the previous case left has to go
        // first.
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
    // Longer than the 200 characters kept for a description, to show that the name is cut instead
    // of failing the insert.
    const std::string longo(250, 'b');
    servidor.Rota(
        "GET", kRotaBancos,
        {.corpo =
             R"({"success": true, "data": [{"id": 201, "name": "Itaú Unibanco"}, {"id": 202, "name": "Inter"},
                                {"id": 202, "name": "Inter de novo"}, {"id": 203, "name": ")" +
             longo + R"("}]})"});
    auto api = Api();
    api.GerarToken();
    // Two added out of four elements: 202 once, under the first name given, and 203 with its name
    // cut. Bank 201 is already stored and keeps its description "Itaú", although the service now
    // calls it "Itaú Unibanco".
    EXPECT_EQ(TVornOpenFinanceApiRequestAtualizarBancosPluggy(api, *con).Executar(), 2);
    EXPECT_EQ(Linhas("SELECT CODIGOBANCO, DESCRICAO FROM OPENFINANCEBANCOSPLUGGY"),
              (std::vector<std::string>{"201|Itaú", "202|Inter", "203|" + std::string(200, 'b')}));
    // Once more: nothing new.
    EXPECT_EQ(TVornOpenFinanceApiRequestAtualizarBancosPluggy(api, *con).Executar(), 0);

    // A malformed element adds none of the others.
    servidor.Rota(
        "GET", kRotaBancos,
        {.corpo = R"({"success": true, "data": [{"id": 300, "name": "Novo"}, {"id": 301, "name": null}]})"});
    // Bank 300 is valid but comes with a null name for 301, so neither is added and the count
    // stays at three. The problem is reported as a message, not thrown.
    EXPECT_EQ(TVornOpenFinanceApiRequestAtualizarBancosPluggy(api, *con).Executar(), 0);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCEBANCOSPLUGGY"), (std::vector<std::string>{"3"}));
    EXPECT_NE(mensagens.ParaTexto().find("O campo \"name\" da resposta do serviço não é um texto"),
              std::string::npos);
}

// "Cancelar" changes the rows only when the service confirmed the cancellation.
TEST_F(OpenFinanceConexoesTest, CancelChangesTheRowsOnlyWhenTheServiceConfirmed) {
    constexpr const char* kRotaCancelar = "/api/v1/ConexaoBancaria/inativar";
    // Runs before each case because a confirmed cancellation changes these rows. The update has no
    // WHERE, so all the registrations share connection id 10. That way only the CNPJ can tell
    // which one is to be cancelled.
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
    // A refusal, an HTTP error and a body that cannot be parsed must all count as unconfirmed:
    // Executar returns false and leaves the rows alone.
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
        // The CNPJ is given with punctuation while the tables hold digits only, so it has to be
        // normalised before it can match a row.
        EXPECT_EQ(TVornOpenFinanceApiRequestCancelar(api, *con).Executar(10, "11.111.111/0001-11"),
                  c.confirmado);
        EXPECT_EQ(servidor.UltimaRequisicao().Parametro("conexaoBancariaId"), "10");
        // When confirmed, establishment 1 goes to status 5 and loses its consent date.
        // Establishment 2 keeps both, despite having the same connection id.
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
    // The ids become 11 and 12 for the two registrations awaiting consent. The third gets id 13
    // with status 2 and must not be asked for.
    con->ExecuteDirect(
        "UPDATE OPENFINANCECADASTROEMPRESA SET STATUSCADASTRO = 1, IDCONEXAOBANCARIA = 10 + CODIGOESTAB "
        "WHERE CODIGOESTAB < 3");
    con->ExecuteDirect(
        "UPDATE OPENFINANCECADASTROEMPRESA SET STATUSCADASTRO = 2, IDCONEXAOBANCARIA = 13 WHERE "
        "CODIGOESTAB = 3");
    // Answers by connection: 11 is accepted and 12 fails with a 500. The return value below counts
    // only the accepted one, so it is 1.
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
    // Keeping only the GETs drops the token request. The ids are sorted because the order in which
    // connections are asked for is not part of the rule.
    std::vector<std::string> pedidas;
    for (const auto& r : servidor.Requisicoes())
        if (r.metodo == "GET") pedidas.push_back(r.Parametro("conexaoBancariaId"));
    std::sort(pedidas.begin(), pedidas.end());
    EXPECT_EQ(pedidas, (std::vector<std::string>{"11", "12"}));
    // Only the refused one is told.
    const auto texto = mensagens.ParaTexto();
    // The heading must be found once and not again after that position, which means one reported
    // failure.
    const auto primeiro = texto.find("Erro ao realizar a requisição!");
    EXPECT_NE(primeiro, std::string::npos);
    EXPECT_EQ(texto.find("Erro ao realizar a requisição!", primeiro + 1), std::string::npos);
}

// Each bank is flagged sent from its own answer; the registration is written once any bank was accepted.
TEST_F(OpenFinanceConexoesTest, CompanyConnectionFlagsEachAcceptedBankFromItsOwnAnswer) {
    struct Caso {
        const char* nome;
        std::vector<int> recusados;
        bool cadastroExistente;
        std::vector<std::string> bancos;
        std::vector<std::string> cadastro;
    };
    // Rows read bank, ticked, sent. With 202 refused, 201 and 203 become 0|1, while 202 stays 1|0,
    // still ticked for another attempt. 203 also shows that a refusal does not stop the loop. 204
    // was never ticked and stays 0|0.
    const Caso casos[] = {
        {"second refused",
         {202},
         false,
         {"201|0|1", "202|1|0", "203|0|1", "204|0|0"},
         {"44444444000144|a@b.com.br|Ana|1"}},
        {"third refused, registration already there",
         {203},
         true,
         {"201|0|1", "202|0|1", "203|1|0", "204|0|0"},
         {"44444444000144|a@b.com.br|Ana|1"}},
        {"all refused", {201, 202, 203}, false, {"201|1|0", "202|1|0", "203|1|0", "204|0|0"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        con->ExecuteDirect("DELETE FROM OPENFINANCECADASTROEMPBCO");
        con->ExecuteDirect("DELETE FROM OPENFINANCECADASTROEMPRESA WHERE CODIGOESTAB = 4");
        // An older registration with another e-mail and status 0. One accepted bank must update
        // this row to the new contact data and status 1, without adding a second row.
        if (c.cadastroExistente)
            con->ExecuteDirect(
                "INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL, "
                "EMAIL, STATUSCADASTRO) VALUES (1, 4, '44444444000144', 'velho@b.com.br', 0)");
        for (const int conector : {201, 202, 203, 204})
            con->ExecuteDirect(
                "INSERT INTO OPENFINANCECADASTROEMPBCO (CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY, "
                "SELECIONADO, ENVIADO) VALUES (1, 4, :b, :s, '0')",
                {conector, conector == 204 ? 0 : 1});
        // The handler keeps its own copy, since the route stays registered on the server after
        // this iteration ends.
        const auto recusados = c.recusados;
        servidor.RotaDinamica(
            "POST", "/api/v2/conexaobancaria/criar-conexao-por-widget",
            [recusados](const fw::teste::RequisicaoRecebida& r) {
                // Each bank goes out as its own request and is named in the body, so the handler
                // can refuse one and accept the next.
                const int conector = nlohmann::json::parse(r.corpo).at("conectorId").get<int>();
                const bool recusado =
                    std::find(recusados.begin(), recusados.end(), conector) != recusados.end();
                return fw::teste::RespostaFalsa{
                    .corpo = recusado ? R"({"success": false, "messages": ["Banco indisponível"]})"
                                      : R"({"success": true, "data": null})"};
            });
        auto api = Api();
        api.GerarToken();
        TVornOpenFinanceApiRequestEnviarEmpresas(api, *con).Executar({.empresa = 1,
                                                                      .estab = 4,
                                                                      .cnpj = "44.444.444/0001-44",
                                                                      .nome = "Filial",
                                                                      .email = "a@b.com.br",
                                                                      .responsavel = "Ana"});
        EXPECT_EQ(Linhas("SELECT BANCOPLUGGY, SELECIONADO, ENVIADO FROM OPENFINANCECADASTROEMPBCO"),
                  c.bancos);
        // When every bank is refused the registration must stay as it was: the old row if there
        // was one, otherwise no row at all.
        const std::vector<std::string> esperado =
            c.cadastro.empty() && c.cadastroExistente
                ? std::vector<std::string>{"44444444000144|velho@b.com.br||0"}
                : c.cadastro;
        EXPECT_EQ(
            Linhas(
                "SELECT INSCRFEDERAL, EMAIL, NOMERESPONSAVEL, STATUSCADASTRO FROM OPENFINANCECADASTROEMPRESA "
                "WHERE CODIGOESTAB = 4"),
            esperado);
    }
    // The CNPJ was passed with punctuation and goes out as digits only.
    const auto enviado = nlohmann::json::parse(servidor.UltimaRequisicao().corpo);
    EXPECT_EQ(enviado.at("InscricaoFederal"), "44444444000144");
    EXPECT_EQ(enviado.at("Email"), "a@b.com.br");
}

TEST_F(OpenFinanceConexoesTest, CompanyConnectionWithoutEmailOrBankSendsNothing) {
    // Establishment 4 has a ticked bank, so in the first half only the blank e-mail can stop the
    // request.
    con->ExecuteDirect(
        "INSERT INTO OPENFINANCECADASTROEMPBCO (CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY, SELECIONADO, "
        "ENVIADO) VALUES (1, 4, 201, 1, '0')");
    auto api = Api();
    api.GerarToken();
    // Taken after the token request, so that any later growth means a connection was sent.
    const auto depoisDoToken = servidor.Requisicoes().size();
    EmpresaConexaoOpenFinance empresa{.empresa = 1, .estab = 4, .cnpj = "44444444000144", .email = " "};
    // A missing e-mail, here a single space, is an error that names its field so the caller can
    // point to it. Any other exception type would escape the catch and fail the test.
    try {
        TVornOpenFinanceApiRequestEnviarEmpresas(api, *con).Executar(empresa);
        ADD_FAILURE() << "sent without an e-mail";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "EMAIL");
    }
    empresa.email = "a@b.com.br";
    empresa.estab = 5; // no bank ticked
    // Having no ticked bank is not an error at this level: the result is simply empty and nothing
    // is sent or registered.
    EXPECT_TRUE(TVornOpenFinanceApiRequestEnviarEmpresas(api, *con).Executar(empresa).empty());
    EXPECT_EQ(servidor.Requisicoes().size(), depoisDoToken);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCECADASTROEMPRESA WHERE CODIGOESTAB > 3"),
              (std::vector<std::string>{"0"}));
}

} // namespace
} // namespace vorn
