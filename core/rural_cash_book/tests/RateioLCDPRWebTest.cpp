// "Rateio de Lançamentos" over HTTP, writing while apportioning, over a quarter: the entries tagged in
// three months are each apportioned once, on their own dates (month ends and starts included), in one
// "Gerar Rateio"; a second one finds nothing to do; one entry given another operation loses its details
// after the question and gets the new ones. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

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

// Names the result set in both the results and the save routes, so the row numbers read from one
// page are sent back against that same set.
constexpr const char* kResultado = "CdsLancamentos";

// Company 1, establishment 1, fiscal year 2031: operations 991 (revenue) and 992 (no Q100) over contract 1
// of property 9910, partners 99101 (60 %) and 99102 (40 %), both keeping their share in company 1; revenue
// 99031 against cash 99010. Entries 9201 (31/01), 9202 (01/02), 9203 (28/02), 9204 (15/03), 9205 (20/03).
class RateioLCDPRWebTest : public ::testing::Test {
protected:
    // Builds the whole scenario straight in the database before the first request. The statements
    // run in list order, and each register is inserted before the rows that name it: accounts,
    // people and the property before the contract, the contract and the operations before their
    // apportionment and account relations.
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        // Company 1's configured years are deleted first so that 2031 is the only one left, and
        // the system options are replaced the same way. Origin 'CB' is inserted only when absent,
        // so an existing row does no harm.
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2031-01-01', '2031-12-31')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
              "NATURSALDO) VALUES (1, 99010, '1.9.01', 2, 'Caixa Rural', 1), (1, 99031, '3.9.01', 2, "
              "'Receita Rural', -1)",
              "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) SELECT 'CB', 'Contabilidade' "
              "WHERE NOT EXISTS (SELECT 1 FROM ORIGEMLCTOCTB WHERE CODIGOORIGLCTOCTB = 'CB')",
              "DELETE FROM OPCAOSISTEMA",
              "INSERT INTO OPCAOSISTEMA (CHAVE, CODIGOORIGLCTOCTB) VALUES ('1', 'CB')",
              "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (99101, 'Parceiro Um'), (99102, "
              "'Parceiro Dois')",
              "INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL) VALUES (9910, 'Sítio Web')",
              "INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
              "PERCEXPLORACAO, DATAINICIAL) VALUES (9910, 1, 4, 100, '2031-01-01')",
              "INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, "
              "CODIGOEMPRESA, CODIGOESTAB, PERCCONTRAPARTE, PERCRATEIOCONTRAPARTE) VALUES (9910, 1, 1, "
              "99101, "
              "1, 1, 60, 60), (9910, 1, 2, 99102, 1, 1, 40, 40)",
              "INSERT INTO OPERACAOLCDPR (CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPODOCUMENTO, "
              "TIPOLANCAMENTOLCDPR) VALUES (991, 'Venda Web', 1, 1), (992, 'Sem Q100 Web', 1, 4)",
              "INSERT INTO OPERACAOLCDPRRATEIO (CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, "
              "PERCENTUALRATEIO) VALUES (991, 9910, 1, 100), (992, 9910, 1, 100)",
              "INSERT INTO RELACCONTAOPERACAOLCDPR (CODIGOEMPRESA, CODIGOOPERACAOLCDPR, CONTACTBDEB, "
              "CONTACTBCRED) VALUES (1, 991, 99010, 99031), (1, 992, 99010, 99031)",
              "INSERT INTO RELACCONTALCDPR (CODIGOEMPRESA, CONTACTB, ORIGEMRECURSO) VALUES (1, 99010, 1)"})
            con->ExecuteDirect(sql);
        // The value 300.01 is there for the rounding: 60 % and 40 % of it both fall between cents,
        // unlike the shares of the other entries.
        for (const auto& [chave, data, valor] :
             {std::tuple{9201, "2031-01-31", "100.00"}, std::tuple{9202, "2031-02-01", "200.00"},
              std::tuple{9203, "2031-02-28", "300.01"}, std::tuple{9204, "2031-03-15", "400.00"},
              std::tuple{9205, "2031-03-20", "500.00"}})
            con->ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                "VALORLCTOCTB) VALUES (1, :k, 1, :d, 'LN', 'CB', 99010, 99031, 1, :v)",
                {Variant(chave), Variant(fw::Data::Parse(data)), Variant(fw::Decimal::Parse(valor))});
        // The client's selection has to cover the whole quarter before the process runs. A failed
        // ASSERT here also keeps the test body from running.
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-03-31"}})
                      .status,
                  200);
    }

    // Returns the job id that the results and save routes need. Dates go as dd/mm/yyyy here, while
    // the selection takes ISO dates. Account 99031 is the credit side of all five entries, so the
    // filter keeps them all.
    std::string Rodar() {
        return cliente_.RodarAteConcluir("TVornDPRateioLancamentoLCDPR", {{"pDataInicial", "01/01/2031"},
                                                                          {"pDataFinal", "31/03/2031"},
                                                                          {"pCodigoEmpresa", "1"},
                                                                          {"pCodigoEstab", "1"},
                                                                          {"pCodigoContaCtb", "99031"},
                                                                          {"pGravarAoFazerRateio", "1"}});
    }

    // The page's row of each entry key.
    static std::map<std::int64_t, int> LinhasPorChave(const nlohmann::json& pagina) {
        // Rows come as arrays without field names, so the key's position has to be looked up in
        // the page's field list.
        std::size_t coluna = 0;
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
            if (pagina["campos"][i]["nome"] == "CHAVELCTOCTB") coluna = i;
        std::map<std::int64_t, int> linhas;
        // Rows are numbered from 0 in page order, which is the number the save request carries as
        // "linha".
        int i = 0;
        for (const auto& linha : pagina["linhas"])
            linhas[linha[coluna].get<std::int64_t>()] = i++;
        return linhas;
    }

    // "Gerar Rateio" with the operations typed on the entries' rows.
    RespostaWebTeste Gerar(const std::string& job, const std::map<std::int64_t, Variant>& operacoes,
                           const nlohmann::json& respostas = nlohmann::json::object()) {
        // The page is read again before each save, because row numbers hold only for the page they
        // came from; the high limit keeps all entries on one page. EXPECT is used since ASSERT
        // cannot be used in a function that returns a value.
        const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/" + kResultado + "?limit=1000");
        EXPECT_EQ(pagina.status, 200) << pagina.corpo;
        const auto linhas = LinhasPorChave(pagina.json);
        auto enviadas = nlohmann::json::array();
        // Only the entries in the map are sent, so an empty map posts an empty list. A key that is
        // not on the page makes at() throw instead of changing some other row, and a null
        // operation travels as JSON null.
        for (const auto& [chave, operacao] : operacoes)
            enviadas.push_back(
                {{"linha", linhas.at(chave)},
                 {"valores",
                  {{"CODIGOOPERACAOLCDPR",
                    operacao.IsNull() ? nlohmann::json() : nlohmann::json(operacao.AsInt())}}}});
        nlohmann::json corpo{{"linhas", enviadas}, {"acao", "actGerarLctoContabil"}};
        // Left out when there are no answers, so that the server's question comes back to the
        // test.
        if (!respostas.empty()) corpo["respostas"] = respostas;
        return cliente_.Post("/api/jobs/" + job + "/results/" + kResultado + "/save", corpo);
    }

    // Each source's details: (date, value) in detail key order.
    std::map<std::int64_t, std::vector<std::pair<std::string, std::string>>> Detalhes() {
        auto con = servidor_.Banco().Conectar();
        // The join goes through the detail's own company and key. Sources without details give no
        // row, so they are absent from the map rather than present with an empty list.
        const auto rs = fw::ExecutarSQL(
            *con,
            "SELECT R.CHAVELCTOCTB, D.DATALCTOCTB, D.VALORLCTOCTB FROM LCTOCTBRELACLCDPR R JOIN LCTOCTB D ON "
            "D.CODIGOEMPRESA = R.CODIGOEMPRESADET AND D.CHAVELCTOCTB = R.CHAVELCTOCTBDET WHERE "
            "R.CODIGOEMPRESA = 1 ORDER BY R.CHAVELCTOCTB, R.CHAVELCTOCTBDET");
        std::map<std::int64_t, std::vector<std::pair<std::string, std::string>>> detalhes;
        // Values are brought to two decimals before becoming text, so the comparison does not
        // depend on the scale the database returns.
        for (const auto& l : rs->Linhas())
            detalhes[l[0].AsInt64()].emplace_back(l[1].AsData().ToISO(),
                                                  l[2].AsDecimal().Rescale(2).ToString());
        return detalhes;
    }
    std::int64_t Contar(const std::string& sql) {
        return servidor_.Banco().Conectar()->ExecuteQuery(sql)->Valor(0, 0).AsInt64();
    }

    // Must stay declared before the client, which is created from it and has to be destroyed
    // first.
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

// One job goes through all the saves, each starting from what the previous one stored, so the
// order of the steps matters.
TEST_F(RateioLCDPRWebTest, VariosPeriodosCadaLancamentoUmaVez) {
    const auto job = Rodar();
    // 9205 gets no operation, and the exact map comparison below fails if it receives details.
    const auto r =
        Gerar(job, {{9201, Variant(991)}, {9202, Variant(991)}, {9203, Variant(991)}, {9204, Variant(991)}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_NE(r.json["arvoreMensagens"].dump().find("Rateio gravado para 4 lançamento(s)."),
              std::string::npos)
        << r.corpo;
    using Partes = std::vector<std::pair<std::string, std::string>>;
    // For 9203, 60 % of 300.01 is 180.006 and 40 % is 120.004; rounded to 180.01 and 120.00 they
    // still add up to 300.01. The order in each list also requires the 60 % partner's detail to
    // have the lower key.
    const std::map<std::int64_t, Partes> esperados{
        {9201, {{"2031-01-31", "60.00"}, {"2031-01-31", "40.00"}}},
        {9202, {{"2031-02-01", "120.00"}, {"2031-02-01", "80.00"}}},
        {9203, {{"2031-02-28", "180.01"}, {"2031-02-28", "120.00"}}},
        {9204, {{"2031-03-15", "240.00"}, {"2031-03-15", "160.00"}}}};
    EXPECT_EQ(Detalhes(), esperados);
    // Four sources with two partners each give eight Q100 rows.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOEMPRESA = 1 AND CODIGOIMOVEL = 9910"), 8);
    // Reloaded: the details are not listed as sources, the five entries are, with their operations.
    const auto pagina =
        cliente_.Get("/api/jobs/" + job + "/results/" + std::string(kResultado) + "?limit=1000");
    ASSERT_EQ(pagina.status, 200);
    // The map holds one item per distinct key, so listing the eight details as well would make it
    // 13.
    EXPECT_EQ(LinhasPorChave(pagina.json).size(), 5u);

    // Nothing changed: nothing written again.
    const auto nada = Gerar(job, {});
    // No rows are sent, only the action. A 200 also shows that no question is asked when nothing
    // would be replaced.
    ASSERT_EQ(nada.status, 200) << nada.corpo;
    EXPECT_NE(nada.json["arvoreMensagens"].dump().find("Nenhum rateio a gravar."), std::string::npos)
        << nada.corpo;
    EXPECT_EQ(Detalhes(), esperados);

    // February's first entry given the operation without Q100: its details go after the question, the new
    // ones come without Q100; the other months stay.
    const auto pergunta = Gerar(job, {{9202, Variant(992)}});
    // Without an answer the save stops with 409, and the question's id is the key under which the
    // answer must be sent.
    ASSERT_EQ(pergunta.status, 409) << pergunta.corpo;
    EXPECT_EQ(pergunta.json["question"]["id"], "RateioLCDPRConfirmarExclusao");
    // The full request is repeated, rows included, with answer 0, which lets the replacement go
    // ahead.
    const auto trocado = Gerar(job, {{9202, Variant(992)}}, {{"RateioLCDPRConfirmarExclusao", 0}});
    ASSERT_EQ(trocado.status, 200) << trocado.corpo;
    // Dates and values stay equal because 992 apportions 100 % over the same contract: 200.00
    // still gives 120.00 and 80.00. This alone cannot tell new details from old ones; the
    // operation counted next does.
    EXPECT_EQ(Detalhes(), esperados);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 9202 AND "
                     "CODIGOOPERACAOLCDPR = 992"),
              2);
    // The two Q100 rows of 9202 are gone and operation 992 writes none, so 8 - 2 = 6.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOEMPRESA = 1 AND CODIGOIMOVEL = 9910"), 6);
    // IN counts each entry once, so 8 means the relations point at eight different entries that
    // exist, two for each of the four sources.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB IN (SELECT "
                     "CHAVELCTOCTBDET FROM LCTOCTBRELACLCDPR)"),
              8);
}

} // namespace
} // namespace vorn
