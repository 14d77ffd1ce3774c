// The analytic transaction screen over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: its panel carries
// the transaction's rows with the cards, a number typed loads them, rows typed in the browser are written and
// saved together, a refused row is answered on its field and leaves the grid as it was read, the whole
// transaction is deleted after its question, and the side buttons act on the row the browser names.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorWebTeste;

// The fixture's helpers and the tests append "/params", "/actions/<name>", "/grid", "/grid/save"
// or "/lookup/<item>" to this path; a plain GET on it answers the whole panel.
constexpr const char* kProcessoAnaliticoWeb = "/api/processes/TVornDPLctoCtbAnalitico";

// Company 1, establishment 1, January 2031 selected: transaction 77 holds entry 9101 debiting 99010 and
// entry 9102 crediting 99031, both 40.00 on 2031-01-10.
class LctoCtbAnaliticoWebTest : public ::testing::Test {
protected:
    // The rows are put straight into the database before any call reaches the screen. A failed
    // ASSERT here makes the framework skip the test body, so no test runs on a half-made
    // selection.
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        // Company 1's exercise is deleted and written again as the year 2031, so that every date
        // the tests use falls inside it.
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2031-01-01', '2031-12-31')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 99010, '1.9.01', 2, 'Caixa Web'), (1, 99031, '3.9.01', 2, 'Receita Web')"})
            con->ExecuteDirect(sql);
        // Each tuple fills one side and leaves the other a null Variant, so one entry has only a
        // debit account and the other only a credit account. Both carry transaction 77, which
        // balances at 40.00 against 40.00.
        for (const auto& [chave, deb, cred] :
             {std::tuple{9101, Variant(99010), Variant()}, std::tuple{9102, Variant(), Variant(99031)}})
            con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                               "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                               "VALORLCTOCTB, TRANSCTB) VALUES (1, :k, 1, '2031-01-10', 'LN', 'CB', :deb, "
                               ":cred, 1, 40.00, 77)",
                               {Variant(chave), deb, cred});
        // This selection is sent by cliente_ alone; the tests that log in as "contador" send one
        // of their own.
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                      .status,
                  200);
    }

    // The status is left to the caller, since some tests need the refusal. On success the answer
    // is the panel itself, with its "itens" and "grade".
    RespostaWebTeste Parametros(const nlohmann::json& valores) {
        return cliente_.Put(std::string(kProcessoAnaliticoWeb) + "/params", valores);
    }

    // The body defaults to an empty object. Callers add "linha" to name a grid row, "respostas" to
    // answer a question, or "params" to send item values along with the action.
    RespostaWebTeste Acao(const std::string& acao, const nlohmann::json& corpo = nlohmann::json::object()) {
        return cliente_.Post(std::string(kProcessoAnaliticoWeb) + "/actions/" + acao, corpo);
    }

    // Each element of linhas is one row: "linha" with "valores" changes the row at that zero-based
    // index, "linha" with "excluir" deletes it, and "nova" with "valores" adds one. The default
    // nullptr becomes a JSON null, so "respostas" is left out of the body unless answers were
    // given.
    RespostaWebTeste Salvar(const nlohmann::json& linhas, const nlohmann::json& respostas = nullptr) {
        nlohmann::json corpo{{"linhas", linhas}};
        if (!respostas.is_null()) corpo["respostas"] = respostas;
        return cliente_.Post(std::string(kProcessoAnaliticoWeb) + "/grid/save", corpo);
    }

    // EXPECT is used because the fatal ASSERT macros only compile in functions returning void. A
    // failed load is therefore reported here while the caller carries on with the answer.
    RespostaWebTeste Carregar77() {
        const auto r = Parametros({{"pTransCtb", "77"}});
        EXPECT_EQ(r.status, 200) << r.corpo;
        return r;
    }

    // Takes whichever object holds "cartoes": the panel's "grade", a save's "pagina" or the answer
    // of "/grid". The key must be there, because reading a missing key of a const json is
    // undefined. Keying by title makes comparisons independent of the order of the cards.
    static std::map<std::string, std::string> Cartoes(const nlohmann::json& pagina) {
        std::map<std::string, std::string> valores;
        for (const auto& c : pagina["cartoes"])
            valores[c["titulo"].get<std::string>()] = c["valor"].get<std::string>();
        return valores;
    }

    // Gives the value as the panel shows it, so dates come as "10/01/2031" and amounts with a
    // comma. An alias that is not in the panel gives "?", which then fails the caller's comparison
    // with a readable text.
    static std::string ValorItem(const nlohmann::json& painel, const std::string& alias) {
        for (const auto& item : painel["itens"])
            if (item["alias"] == alias) return item["valor"].get<std::string>();
        return "?";
    }

    // "transaction:debit:credit:value" of company 1's entries on 2031-01-10, by transaction and key.
    std::string Gravados() {
        // The table is read through the database and not over HTTP, so rows the screen keeps
        // unsaved do not appear. This is what lets the tests tell a pending row from a written
        // one.
        auto con = servidor_.Banco().Conectar();
        const auto rs =
            fw::ExecutarSQL(*con, "SELECT TRANSCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM "
                                  "LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = '2031-01-10' "
                                  "ORDER BY TRANSCTB, CHAVELCTOCTB");
        std::string texto;
        for (const auto& l : rs->Linhas()) {
            // A null account becomes an empty text, which leaves two colons together where a side
            // is missing.
            const auto numero = [](const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); };
            // Entry 9101 gives "77:99010::40.00" and entry 9102 gives "77::99031:40.00", joined by
            // one space. Rescaling to two places keeps the text the same however many decimals the
            // database returns.
            texto += (texto.empty() ? "" : " ") + numero(l[0]) + ":" + numero(l[1]) + ":" + numero(l[2]) +
                     ":" + l[3].AsDecimal().Rescale(2).ToString();
        }
        // No matching row gives an empty text. Entries on other dates, such as the ones some tests
        // add on 2031-01-12 and 2031-01-15, are left out by the query.
        return texto;
    }

    // The server must be declared before the client: members are built in declaration order and
    // cliente_ is made from servidor_. Destruction runs the other way, so the client goes first.
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(LctoCtbAnaliticoWebTest, ThePanelCarriesTheGridAndANumberTypedLoadsTheTransaction) {
    const auto painel = cliente_.Get(kProcessoAnaliticoWeb);
    ASSERT_EQ(painel.status, 200) << painel.corpo;
    const auto& grade = painel.json["grade"];
    ASSERT_TRUE(grade.is_object()) << painel.corpo;
    // The panel is read before any number is typed, so the grid must be described in full, with
    // its fields and permissions, while holding no rows.
    EXPECT_EQ(grade["total"], 0);
    EXPECT_TRUE(grade["edicao"]["inserir"].get<bool>());
    EXPECT_TRUE(grade["edicao"]["excluir"].get<bool>());
    const auto editaveis = grade["edicao"]["editaveis"].get<std::vector<std::string>>();
    for (const char* campo : {"CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB", "CODIGOHISTCTB"})
        EXPECT_NE(std::find(editaveis.begin(), editaveis.end(), campo), editaveis.end()) << campo;
    // What the header writes into every row is typed there only.
    for (const char* campo : {"DATALCTOCTB", "CODIGOESTAB", "TRANSCTB"})
        EXPECT_EQ(std::find(editaveis.begin(), editaveis.end(), campo), editaveis.end()) << campo;
    std::vector<std::string> acoes;
    for (const auto& a : painel.json["acoesPainel"])
        acoes.push_back(a["nome"].get<std::string>());
    for (const char* acao : {"ActNovoLcto", "ActExcluirLcto", "ActNextTrans", "ActNotasExplicativasPeriodo",
                             "ActRegistroQ100", "ActVincularParticipantes"})
        EXPECT_NE(std::find(acoes.begin(), acoes.end(), acao), acoes.end()) << acao;

    // No two columns share a caption.
    std::vector<std::string> captions;
    // Sorting brings equal captions side by side, so adjacent_find reaches the end only when there
    // is no repeat. A failure prints all the fields to show which two clash.
    for (const auto& c : grade["campos"])
        captions.push_back(c["caption"].get<std::string>());
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(std::adjacent_find(captions.begin(), captions.end()), captions.end()) << grade["campos"].dump();

    // Only the number is sent; the date checked below has to come from the stored entries.
    const auto r = Carregar77();
    EXPECT_EQ(r.json["grade"]["total"], 2);
    EXPECT_EQ(ValorItem(r.json, "pDataLctoCtb"), "10/01/2031");
    // The whole map is compared, so a missing or additional card fails as well as a wrong amount:
    // 40.00 less 40.00 leaves 0.00.
    EXPECT_EQ(Cartoes(r.json["grade"]),
              (std::map<std::string, std::string>{
                  {"Débito", "40.00"}, {"Crédito", "40.00"}, {"Diferença", "0.00"}}));
}

TEST_F(LctoCtbAnaliticoWebTest, ANewTransactionTypedInTheBrowserIsNumberedAndSavedWhole) {
    // The new transaction is started first and its date typed afterwards. The header then shows
    // "Nova..." in place of a number until a save writes the rows.
    ASSERT_EQ(Acao("ActNovoLcto").status, 200);
    const auto data = Parametros({{"pDataLctoCtb", "10/01/2031"}});
    ASSERT_EQ(data.status, 200) << data.corpo;
    EXPECT_EQ(ValorItem(data.json, "pTransCtb"), "Nova...");
    // Builds a new row with one account only. It sends no date, establishment or transaction; that
    // Gravados, which filters on 2031-01-10, finds the rows later shows that the date came from
    // the header.
    const auto linha = [](const char* campo, int conta) {
        return nlohmann::json{{"nova", true},
                              {"valores", {{campo, conta}, {"CODIGOHISTCTB", 1}, {"VALORLCTOCTB", "12.50"}}}};
    };

    // One side alone is kept on the screen, with the difference told, and nothing is written.
    const auto pendente = Salvar(nlohmann::json::array({linha("CONTACTBDEB", 99010)}));
    // An unbalanced transaction is not an error: the call answers 200 with a message, and the row
    // waits on the screen for its counterpart.
    ASSERT_EQ(pendente.status, 200) << pendente.corpo;
    EXPECT_NE(pendente.json["mensagens"].dump().find("diferenças de débito e crédito"), std::string::npos)
        << pendente.corpo;
    EXPECT_EQ(pendente.json["pagina"]["total"], 1);
    // The debit of 12.50 has no credit against it, so the whole amount is the difference.
    EXPECT_EQ(Cartoes(pendente.json["pagina"])["Diferença"], "12.50");
    EXPECT_EQ(Gravados(), "77:99010::40.00 77::99031:40.00");

    // The other side balances it: both rows go under one new number.
    const auto salvo = Salvar(nlohmann::json::array({linha("CONTACTBCRED", 99031)}));
    // Only the credit is sent this time. The debit is the one kept from the previous call, so
    // 12.50 against 12.50 balances and both are written together.
    ASSERT_EQ(salvo.status, 200) << salvo.corpo;
    // The number is taken from the answer because the server gives it at the save. The text
    // expected below places it after 77, following the order by TRANSCTB in Gravados.
    const auto numero = ValorItem(salvo.json["painel"], "pTransCtb");
    ASSERT_NE(numero, "Nova...");
    EXPECT_EQ(salvo.json["pagina"]["total"], 2);
    EXPECT_EQ(Gravados(),
              "77:99010::40.00 77::99031:40.00 " + numero + ":99010::12.50 " + numero + "::99031:12.50");
}

TEST_F(LctoCtbAnaliticoWebTest, ARefusedRowIsAnsweredOnItsFieldAndTheGridStaysAsRead) {
    Carregar77();
    // The change to row 0 is acceptable by itself; the account on row 1 is what gets refused.
    // Sending them together shows that the good change is not kept when a later row fails.
    const auto recusa = Salvar({{{"linha", 0}, {"valores", {{"VALORLCTOCTB", "55.00"}}}},
                                {{"linha", 1}, {"valores", {{"CONTACTBCRED", 987654}}}}});
    ASSERT_EQ(recusa.status, 422) << recusa.corpo;
    // The index is zero-based and matches the "linha" that was sent, so together with the field
    // name it points to the exact cell.
    EXPECT_EQ(recusa.json["linha"], 1);
    EXPECT_EQ(recusa.json["field"], "CONTACTBCRED");
    EXPECT_EQ(Gravados(), "77:99010::40.00 77::99031:40.00");
    const auto grade = cliente_.Get(std::string(kProcessoAnaliticoWeb) + "/grid");
    ASSERT_EQ(grade.status, 200);
    // Still 40.00 and not 55.00: the change to row 0 was undone in the screen's own rows too, not
    // merely kept out of the table.
    EXPECT_EQ(Cartoes(grade.json)["Débito"], "40.00");

    // The same rows right: both values change in one save.
    const auto certo = Salvar({{{"linha", 0}, {"valores", {{"VALORLCTOCTB", "55.00"}}}},
                               {{"linha", 1}, {"valores", {{"VALORLCTOCTB", "55.00"}}}}});
    // Both sides have to change in the same call, since 55.00 against 40.00 would leave a
    // difference of 15.00.
    ASSERT_EQ(certo.status, 200) << certo.corpo;
    EXPECT_EQ(Gravados(), "77:99010::55.00 77::99031:55.00");
    // A field the grid does not open is refused before anything is written.
    const auto fechado = Salvar({{{"linha", 0}, {"valores", {{"CHAVELCTOCTB", 1}}}}});
    EXPECT_EQ(fechado.status, 422) << fechado.corpo;
}

// A save that fails after a row was deleted leaves every row as before the call, the ones an earlier call
// left unsaved included.
TEST_F(LctoCtbAnaliticoWebTest, AFailedSaveWithADeletionKeepsTheRowsNotSaved) {
    Carregar77();
    // Every row this test adds is a debit to the same account, so the amounts alone decide whether
    // the transaction balances.
    const auto debito = [](const char* valor) {
        return nlohmann::json{
            {"nova", true},
            {"valores", {{"CONTACTBDEB", 99010}, {"CODIGOHISTCTB", 1}, {"VALORLCTOCTB", valor}}}};
    };
    // Debits become 40.00 plus 10.00 against a credit of 40.00. The difference of 10.00 keeps the
    // new row unsaved, giving three rows on the screen and two in the table.
    const auto pendente = Salvar(nlohmann::json::array({debito("10.00")}));
    ASSERT_EQ(pendente.status, 200) << pendente.corpo;
    ASSERT_EQ(pendente.json["pagina"]["total"], 3);

    // Another session deletes the debit the next call deletes too, which balances the rows: the save fails.
    servidor_.Banco().Conectar()->ExecuteDirect(
        "DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 9101");
    // Row 0 is the stored debit of 40.00. Without it, the pending 10.00 and the new 30.00 match
    // the credit of 40.00, so the call goes on to write and meets the entry that is no longer in
    // the table.
    const auto linhas = nlohmann::json::array({{{"linha", 0}, {"excluir", true}}, debito("30.00")});
    // Its question unanswered, the call stops and the rows stay as they were.
    const auto pergunta = Salvar(linhas);
    ASSERT_EQ(pergunta.status, 409) << pergunta.corpo;
    // The count is still three, so neither the deletion nor the new debit was applied while the
    // question was open.
    EXPECT_EQ(cliente_.Get(std::string(kProcessoAnaliticoWeb) + "/grid").json["total"], 3);
    // The same rows are sent again because the stopped call kept none of them. The answer is keyed
    // by the question's id, and 0 picks its first choice.
    const auto falha = Salvar(linhas, {{pergunta.json["question"]["id"].get<std::string>(), 0}});
    EXPECT_NE(falha.status, 200) << falha.corpo;
    EXPECT_NE(falha.corpo.find("não puderam ser salvos"), std::string::npos) << falha.corpo;
    // Entry 9101 is missing because of the other session's DELETE. Neither the pending 10.00 nor
    // the new 30.00 was written.
    EXPECT_EQ(Gravados(), "77::99031:40.00");

    const auto grade = cliente_.Get(std::string(kProcessoAnaliticoWeb) + "/grid");
    ASSERT_EQ(grade.status, 200) << grade.corpo;
    // The three rows are the original debit, the credit and the pending 10.00, hence debits of
    // 50.00. The 40.00 debit is still shown although its entry has left the table: the screen
    // returns to its state before the call, not to what is stored.
    EXPECT_EQ(grade.json["total"], 3) << grade.corpo;
    EXPECT_EQ(Cartoes(grade.json), (std::map<std::string, std::string>{
                                       {"Débito", "50.00"}, {"Crédito", "40.00"}, {"Diferença", "10.00"}}));
    const auto painel = cliente_.Get(kProcessoAnaliticoWeb);
    // The header item and the card must tell the same difference, though the item is written with
    // a comma and the card with a point.
    EXPECT_EQ(ValorItem(painel.json, "pDiferenca"), "10,00");
}

TEST_F(LctoCtbAnaliticoWebTest, TheWholeTransactionGoesAfterItsQuestion) {
    Carregar77();
    const auto pergunta = Acao("ActExcluirLcto");
    // The first call only asks. The table is read right after it to prove that nothing is deleted
    // before the answer.
    ASSERT_EQ(pergunta.status, 409) << pergunta.corpo;
    EXPECT_EQ(Gravados(), "77:99010::40.00 77::99031:40.00");
    const auto id = pergunta.json["question"]["id"].get<std::string>();
    // Here id is the variable, so the question's own id becomes the key of the answer.
    const auto r = Acao("ActExcluirLcto", {{"respostas", {{id, 0}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["painel"]["grade"]["total"], 0);
    EXPECT_EQ(Gravados(), "");
}

TEST_F(LctoCtbAnaliticoWebTest, AnotherCompanysTransactionIsNotRead) {
    // Company 3's transaction 77, beside company 1's; the demonstration's accountant sees companies 1 and 2.
    auto con = servidor_.Banco().Conectar();
    // The number and date equal those of company 1's transaction, so a read that left out the
    // company would mix the two.
    con->ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
        "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CODIGOHISTCTB, VALORLCTOCTB, TRANSCTB) "
        "VALUES (3, 9301, 1, '2031-01-10', 'LN', 'CB', 99010, 1, 70.00, 77)");
    // A second client on the same server, with its own login, stands for the user who may not see
    // company 3.
    auto contador = ClienteWeb(servidor_.Porta());
    ASSERT_EQ(contador.Login("contador", servidor_.SenhaContador()).status, 200);
    ASSERT_EQ(contador.Put("/api/selection", {{"empresa", 1}, {"estab", 1}}).status, 200);
    // Company and number go in one call, which is refused as a whole.
    const auto r = contador.Put(std::string(kProcessoAnaliticoWeb) + "/params",
                                {{"pCodigoEmpresa", "3"}, {"pTransCtb", "77"}});
    EXPECT_EQ(r.status, 403) << r.corpo;
    const auto grade = contador.Get(std::string(kProcessoAnaliticoWeb) + "/grid");
    ASSERT_EQ(grade.status, 200) << grade.corpo;
    // The status alone would not show what was loaded. One row here would be company 3's entry,
    // and two would be company 1's transaction 77.
    EXPECT_EQ(grade.json["total"], 0);
}

// The search: a page of the panel company's transactions read in the database, narrowed by a number typed;
// the transaction chosen is loaded by the search action.
TEST_F(LctoCtbAnaliticoWebTest, TheSearchListsTheCompanysTransactionsAndLoadsTheOneChosen) {
    auto con = servidor_.Banco().Conectar();
    // Transaction 78 belongs to company 1 and 79 to company 3. Each entry has both accounts, so a
    // single row is a balanced transaction.
    for (const auto& [empresa, chave, transacao] : {std::tuple{1, 9103, 78}, std::tuple{3, 9301, 79}})
        con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                           "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                           "VALORLCTOCTB, TRANSCTB) VALUES (:e, :k, 1, '2031-01-12', 'LN', 'CB', 99010, "
                           "99031, 1, 5.00, :t)",
                           {Variant(empresa), Variant(chave), Variant(transacao)});
    const auto painel = cliente_.Get(kProcessoAnaliticoWeb);
    const auto& acoes = painel.json["acoesPainel"];
    const auto pesquisa = std::find_if(
        acoes.begin(), acoes.end(), [](const nlohmann::json& a) { return a["nome"] == "ActPesquisaTrans"; });
    ASSERT_NE(pesquisa, acoes.end()) << painel.corpo;
    EXPECT_EQ((*pesquisa)["caption"], "Consulta Transação");
    // "consulta" names the item whose lookup serves the button, the same name used in the
    // "/lookup/" path below.
    EXPECT_EQ((*pesquisa)["consulta"], "pTransCtb");

    const auto consulta = [this](const std::string& parametros) {
        return cliente_.Get(std::string(kProcessoAnaliticoWeb) + "/lookup/pTransCtb" + parametros);
    };
    const auto numeros = [](const nlohmann::json& pagina) {
        std::vector<std::int64_t> lidos;
        for (const auto& l : pagina["linhas"])
            lidos.push_back(l["TRANSCTB"].get<std::int64_t>());
        return lidos;
    };
    const auto todas = consulta("");
    ASSERT_EQ(todas.status, 200) << todas.corpo;
    // Transaction 77 has two entries but is listed once: the search gives one line per
    // transaction, in number order.
    EXPECT_EQ(numeros(todas.json), (std::vector<std::int64_t>{77, 78}));
    EXPECT_EQ(todas.json["total"], 2);
    EXPECT_EQ(todas.json["camposChave"], nlohmann::json({"CODIGOEMPRESA", "TRANSCTB"}));
    EXPECT_EQ(todas.json["camposExibidos"], nlohmann::json({"TRANSCTB", "CODIGOESTAB", "DATALCTOCTB"}));
    const auto pagina = consulta("?offset=1&limit=1");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    EXPECT_EQ(numeros(pagina.json), (std::vector<std::int64_t>{78}));
    // The total counts every match and not the page, so it stays 2 while the page holds only 78.
    EXPECT_EQ(pagina.json["total"], 2);
    EXPECT_EQ(numeros(consulta("?texto=78").json), (std::vector<std::int64_t>{78}));
    // Another company's number, or a text that is no number, finds nothing.
    EXPECT_TRUE(numeros(consulta("?texto=79").json).empty());
    EXPECT_TRUE(numeros(consulta("?texto=abc").json).empty());
    // An item without a search has no lookup address, so the answer is 404 and not an empty list.
    EXPECT_EQ(cliente_.Get(std::string(kProcessoAnaliticoWeb) + "/lookup/pDataLctoCtb").status, 404);

    // The number travels with the action, so no separate call to "/params" is needed before
    // loading.
    const auto escolhida = Acao("ActPesquisaTrans", {{"params", {{"pTransCtb", "78"}}}});
    ASSERT_EQ(escolhida.status, 200) << escolhida.corpo;
    EXPECT_EQ(escolhida.json["painel"]["grade"]["total"], 1);
    EXPECT_EQ(ValorItem(escolhida.json["painel"], "pDataLctoCtb"), "12/01/2031");

    // A company the user does not see is refused, not read.
    auto contador = ClienteWeb(servidor_.Porta());
    ASSERT_EQ(contador.Login("contador", servidor_.SenhaContador()).status, 200);
    ASSERT_EQ(contador
                  .Put("/api/selection",
                       {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                  .status,
              200);
    // It asks for 79, company 3's transaction, so both before and after the refused change a row
    // in the answer would be a leak between companies.
    const auto lookupContador = [&contador] {
        return contador.Get(std::string(kProcessoAnaliticoWeb) + "/lookup/pTransCtb?texto=79");
    };
    const auto doContador = lookupContador();
    ASSERT_EQ(doContador.status, 200) << doContador.corpo;
    EXPECT_TRUE(numeros(doContador.json).empty());
    EXPECT_EQ(contador.Put(std::string(kProcessoAnaliticoWeb) + "/params", {{"pCodigoEmpresa", "3"}}).status,
              403);
    // Whatever the refused call left in the item, the other company's rows are never listed.
    const auto depois = lookupContador();
    // Two outcomes are accepted: an empty list, or a refusal of the lookup itself. Only a listed
    // row or some other status fails.
    if (depois.status == 200)
        EXPECT_TRUE(numeros(depois.json).empty()) << depois.corpo;
    else
        EXPECT_EQ(depois.status, 403) << depois.corpo;
}

// The screen opened for company 1 follows the user to company 2: the hidden company item, the grid, the
// search and the actions all speak for the company now selected, as a screen opened afresh would; a company
// the user may not see stays refused.
TEST_F(LctoCtbAnaliticoWebTest, TheScreenFollowsTheCompanySelectedAfterItWasOpened) {
    auto con = servidor_.Banco().Conectar();
    // Transaction 80 belongs to company 2 and 81 to company 3, so each number found tells which
    // company was read.
    for (const auto& [empresa, chave, transacao] : {std::tuple{2, 9201, 80}, std::tuple{3, 9301, 81}})
        con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                           "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                           "VALORLCTOCTB, TRANSCTB) VALUES (:e, :k, 1, '2031-01-15', 'LN', 'CB', 99010, "
                           "99031, 1, 9.00, :t)",
                           {Variant(empresa), Variant(chave), Variant(transacao)});
    const auto numeros = [](const RespostaWebTeste& pagina) {
        std::vector<std::int64_t> lidos;
        for (const auto& l : pagina.json["linhas"])
            lidos.push_back(l["TRANSCTB"].get<std::int64_t>());
        return lidos;
    };
    // Only the company is sent, without establishment or period.
    const auto trocarEmpresa = [](ClienteWeb& cliente, int empresa) {
        return cliente.Put("/api/selection", {{"empresa", empresa}}).status;
    };
    const auto consultar = [](ClienteWeb& cliente) {
        return cliente.Get(std::string(kProcessoAnaliticoWeb) + "/lookup/pTransCtb");
    };
    // The company is left out on purpose, so the server must take it from the current selection.
    const auto pesquisar = [](ClienteWeb& cliente, const std::string& transacao) {
        return cliente.Post(std::string(kProcessoAnaliticoWeb) + "/actions/ActPesquisaTrans",
                            {{"params", {{"pTransCtb", transacao}}}});
    };

    ASSERT_EQ(Carregar77().json["grade"]["total"], 2);
    // The change comes after 77 was loaded, so the screen is already open and holding company 1's
    // two rows.
    ASSERT_EQ(trocarEmpresa(cliente_, 2), 200);
    // Nothing read for company 1 is left on the screen.
    const auto grade = cliente_.Get(std::string(kProcessoAnaliticoWeb) + "/grid");
    ASSERT_EQ(grade.status, 200) << grade.corpo;
    EXPECT_EQ(grade.json["total"], 0);
    EXPECT_EQ(numeros(consultar(cliente_)), (std::vector<std::int64_t>{80}));
    // An action sent from the tab still open (hidden items are not sent) loads company 2's transaction.
    const auto escolhida = pesquisar(cliente_, "80");
    ASSERT_EQ(escolhida.status, 200) << escolhida.corpo;
    EXPECT_EQ(ValorItem(escolhida.json["painel"], "pCodigoEmpresa"), "2");
    EXPECT_EQ(escolhida.json["painel"]["grade"]["total"], 1);
    EXPECT_EQ(ValorItem(escolhida.json["painel"], "pDataLctoCtb"), "15/01/2031");
    // Back on company 1, its transaction loads again, and company 2's number finds nothing there.
    ASSERT_EQ(trocarEmpresa(cliente_, 1), 200);
    EXPECT_EQ(numeros(consultar(cliente_)), (std::vector<std::int64_t>{77}));
    const auto devolta = pesquisar(cliente_, "80");
    ASSERT_EQ(devolta.status, 200) << devolta.corpo;
    EXPECT_EQ(ValorItem(devolta.json["painel"], "pCodigoEmpresa"), "1");
    // A number the company does not have is no error: the action answers 200 and the grid is
    // empty.
    EXPECT_EQ(devolta.json["painel"]["grade"]["total"], 0);

    // The accountant sees companies 1 and 2 only: company 3 can be neither selected nor sent.
    auto contador = ClienteWeb(servidor_.Porta());
    ASSERT_EQ(contador.Login("contador", servidor_.SenhaContador()).status, 200);
    ASSERT_EQ(contador
                  .Put("/api/selection",
                       {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                  .status,
              200);
    // This lookup uses the screen while company 1 is still selected, so the next change is
    // followed by a screen already in use.
    ASSERT_EQ(consultar(contador).status, 200);
    ASSERT_EQ(trocarEmpresa(contador, 2), 200);
    EXPECT_EQ(numeros(consultar(contador)), (std::vector<std::int64_t>{80}));
    EXPECT_NE(trocarEmpresa(contador, 3), 200);
    // The refused selection changes nothing: the search still lists company 2's transaction.
    EXPECT_EQ(numeros(consultar(contador)), (std::vector<std::int64_t>{80}));
    const auto recusada = contador.Post(std::string(kProcessoAnaliticoWeb) + "/actions/ActPesquisaTrans",
                                        {{"params", {{"pCodigoEmpresa", "3"}, {"pTransCtb", "81"}}}});
    EXPECT_EQ(recusada.status, 403) << recusada.corpo;
    const auto depois = contador.Get(std::string(kProcessoAnaliticoWeb) + "/grid");
    ASSERT_EQ(depois.status, 200) << depois.corpo;
    EXPECT_EQ(depois.json["total"], 0);
}

TEST_F(LctoCtbAnaliticoWebTest, SideButtonsActOnTheRowTheBrowserNames) {
    Carregar77();
    // Index 1 is the second row of the grid, entry 9102, as the caption of the opened screen
    // confirms.
    const auto participantes = Acao("ActVincularParticipantes", {{"linha", 1}});
    ASSERT_EQ(participantes.status, 200) << participantes.corpo;
    ASSERT_EQ(participantes.json["abrir"].size(), 1u) << participantes.corpo;
    EXPECT_EQ(participantes.json["abrir"][0]["caption"], "Participantes do lançamento 9102");
    // The two rows have indexes 0 and 1, so 2 is just past the end and is refused as a bad
    // request.
    EXPECT_EQ(Acao("ActVincularParticipantes", {{"linha", 2}}).status, 400);

    // What does not exist yet says so.
    const auto ultimos = Acao("ActUltimosLancamentos", {{"linha", 0}});
    ASSERT_EQ(ultimos.status, 200) << ultimos.corpo;
    EXPECT_NE(ultimos.json["mensagens"].dump().find("ainda não está disponível"), std::string::npos)
        << ultimos.corpo;
}

// An entry made on this screen, changed from the entry screen: "Não" edits it there; "Sim" leaves it
// unedited and sends the browser here, on the entry's transaction.
TEST_F(LctoCtbAnaliticoWebTest, TheEntryScreenSendsItsAnalyticEntriesHere) {
    servidor_.Banco().Conectar()->ExecuteDirect(
        "UPDATE LCTOCTB SET ORIGEMDADO = 5 WHERE CODIGOEMPRESA = 1 AND TRANSCTB = 77");
    const std::string tela = "/api/screens/TVornDMLctoCtb";
    ASSERT_EQ(cliente_.Get(tela + "/rows?CHAVELCTOCTB=9101").status, 200);
    const nlohmann::json chave{{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 9101}};
    // The choices are numbered from zero: 0 is "Sim" and 1 is "Não".
    const auto editar = [&](int resposta) {
        return cliente_.Post(tela + "/edit",
                             {{"chave", chave}, {"respostas", {{"AlterarLancamentoAnalitico", resposta}}}});
    };
    const auto pergunta = cliente_.Post(tela + "/edit", {{"chave", chave}});
    ASSERT_EQ(pergunta.status, 409) << pergunta.corpo;
    EXPECT_EQ(pergunta.json["question"]["id"], "AlterarLancamentoAnalitico");
    // Nothing is opened until the question has an answer.
    EXPECT_FALSE(pergunta.json.contains("abrir"));

    const auto sim = editar(0);
    // The status is 409 as for the unanswered question, so the body makes the difference:
    // "cancelled" and "abrir" here, "question" there.
    ASSERT_EQ(sim.status, 409) << sim.corpo;
    EXPECT_TRUE(sim.json["cancelled"].get<bool>());
    ASSERT_EQ(sim.json["abrir"].size(), 1u) << sim.corpo;
    EXPECT_EQ(sim.json["abrir"][0]["tipo"], "processo");
    const auto abertura = "/api/openings/" + sim.json["abrir"][0]["id"].get<std::string>();
    // The opening exists but its panel has not been read yet, so its grid answers 409. The GET on
    // the opening that follows has to come first.
    EXPECT_EQ(cliente_.Get(abertura + "/grid").status, 409);
    const auto aberta = cliente_.Get(abertura);
    ASSERT_EQ(aberta.status, 200) << aberta.corpo;
    EXPECT_EQ(aberta.json["classe"], "TVornDPLctoCtbAnalitico");
    // No parameter was sent to the opening; it arrives already filled with the entry's transaction
    // and its two rows.
    EXPECT_EQ(ValorItem(aberta.json, "pTransCtb"), "77");
    EXPECT_EQ(aberta.json["grade"]["total"], 2) << aberta.corpo;
    // The entry screen was left in browse, which lets the same entry be edited later in this test.
    EXPECT_EQ(cliente_.Get(tela).json["estado"], "browse");

    // The opened screen's panel and grid are its own: the one of the menu stays empty.
    const auto linha0 = nlohmann::json{{{"linha", 0}, {"valores", {{"VALORLCTOCTB", "60.00"}}}},
                                       {{"linha", 1}, {"valores", {{"VALORLCTOCTB", "60.00"}}}}};
    const auto salvo = cliente_.Post(abertura + "/grid/save", {{"linhas", linha0}});
    ASSERT_EQ(salvo.status, 200) << salvo.corpo;
    EXPECT_EQ(Gravados(), "77:99010::60.00 77::99031:60.00");
    EXPECT_EQ(Cartoes(cliente_.Get(abertura + "/grid").json)["Débito"], "60.00");
    // The process reached through its usual path still has no rows, so the two screens share only
    // the table.
    EXPECT_EQ(cliente_.Get(std::string(kProcessoAnaliticoWeb) + "/grid").json["total"], 0);
    const auto cabecalho = cliente_.Put(abertura + "/params", {{"pTransCtb", "77"}});
    ASSERT_EQ(cabecalho.status, 200) << cabecalho.corpo;
    EXPECT_EQ(ValorItem(cabecalho.json, "pDataLctoCtb"), "10/01/2031");
    // Under an opening the panel's actions are at "/panel/actions/", while "/params" and "/grid"
    // follow the id directly.
    const auto acao = cliente_.Post(abertura + "/panel/actions/ActUltimosLancamentos", {{"linha", 0}});
    ASSERT_EQ(acao.status, 200) << acao.corpo;
    EXPECT_EQ(ValorItem(acao.json["painel"], "pTransCtb"), "77");
    // Closing the tab frees it.
    ASSERT_EQ(cliente_.Delete(abertura).status, 200);
    // The answer is now 404, unlike the 409 given before the panel was first read: the opening no
    // longer exists.
    EXPECT_EQ(cliente_.Get(abertura + "/grid").status, 404);

    const auto nao = editar(1);
    ASSERT_EQ(nao.status, 200) << nao.corpo;
    EXPECT_EQ(nao.json["estado"], "edit");
    EXPECT_FALSE(nao.json.contains("abrir"));
    // The edit is cancelled so that the entry screen is not left in the middle of a change.
    EXPECT_EQ(cliente_.Post(tela + "/cancel").status, 200);
}

} // namespace
} // namespace vorn
