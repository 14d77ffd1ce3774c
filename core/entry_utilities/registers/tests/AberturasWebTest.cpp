// Screens an action opens in the browser, over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the lot
// screen's "Consultar Lote" answers its entries and totals as an opening, an entry of that list opens on the
// journal-entry screen narrowed to it, and the activity ledger opens the entry of a line or a new entry based
// on it. The client only ever sends back the opening's id; a wrong one, another session's, a spent one, an
// action the process does not offer on its rows and a row that is not there are refused.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorWebTeste;

// The screen whose action opens the lot; ConsultarLote appends the row and action paths to it.
constexpr const char* kLoteAberturasWeb = "/api/screens/TVornDMLoteCtb";

// Company 1 uses lots; lot 5 holds entries 9001 (60.00, both accounts) and 9002 (50.00, debit only), each
// with one activity line on account 99010 in January 2031; entry 9003 has no lot.
class AberturasWebTest : public ::testing::Test {
protected:
    // Runs for each test on that test's own server and client. The inserts go in before the
    // company is selected. A failed assertion here is fatal, and GoogleTest then skips the test
    // body.
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        // The two configuration tables are cleared for company 1 first, so the inserts do not meet
        // a row already there. The other inserts expect their keys to be free. The lot declares
        // 120 while its entries add up to 110, which gives the tests a difference of 10 to look
        // for.
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILLOTE) VALUES "
              "(1, "
              "'2031-01-01', '2031-12-31', '1')",
              "DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3) VALUES (1, "
              "1, -1, "
              "-1)",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, "
              "99010, '1.9.01', 2, 'Caixa E2E'), (1, 99031, '3.9.01', 2, 'Receita E2E')",
              "INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, DATAFINAL) "
              "VALUES (1, 901, 'Comércio E2E', '2030-01-01', '2032-12-31')",
              "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DESCRLOTECTB, DATAINICIALLOTECTB, "
              "DATAFINALLOTECTB, VALORLOTECTB, SITUACAOLOTECTB) VALUES (1, 5, 'Lote cinco', '2031-01-01', "
              "'2031-01-31', 120, '0')"})
            con->ExecuteDirect(sql);
        // The three calls differ in what the tests separate: 9002 has no credit account, so debit
        // and credit counts differ, and 9003 has no lot, so the lot's list must leave it out.
        Lcto(*con, 9001, Variant(5), Variant(99031), "60.00", "2031-01-10");
        Lcto(*con, 9002, Variant(5), Variant(), "50.00", "2031-01-11");
        Lcto(*con, 9003, Variant(), Variant(99031), "7.00", "2031-01-12");
        ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 1}}).status, 200);
    }

    // Inserts one entry and its activity line. The debit account is fixed at 99010; a null Variant
    // for lote or credito leaves that column null. The amount is written with a decimal point and
    // the day as year, month, day.
    static void Lcto(fw::Conexao& con, long long chave, Variant lote, Variant credito, const char* valor,
                     const char* data) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOLOTECTB, TIPOLANCAMENTO, "
            "LCTOCONCILDEB, LCTOCONCILCRED, CODIGOORIGLCTOCTB, COMPLHIST) VALUES (1, :pChave, 1, "
            ":pData, 99010, :pCred, :pValor, :pLote, 'LN', '0', '0', 'DG', :pCompl)",
            {Variant(chave), Variant(fw::Data::Parse(data)), credito, Variant(fw::Decimal::Parse(valor)),
             lote, Variant("Documento " + std::to_string(chave))});
        // The same key, day and amount on the debit account, so that the activity ledger has a
        // line to show for the entry.
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (1, :pChave, 99010, 901, 1, "
            ":pData, :pValor, 1)",
            {Variant(chave), Variant(fw::Data::Parse(data)), Variant(fw::Decimal::Parse(valor))});
    }

    // "Consultar Lote" on lot 5: the opening's id.
    std::string ConsultarLote() {
        // The action is posted without naming a lot, so this read, narrowed to lot 5, is what
        // tells the screen which one is meant. It has to come first and in the same session.
        const auto linhas = cliente_.Get(std::string(kLoteAberturasWeb) + "/rows?CODIGOLOTECTB=5");
        EXPECT_EQ(linhas.status, 200) << linhas.corpo;
        const auto r = cliente_.Post(std::string(kLoteAberturasWeb) + "/actions/actLoteCtbLctos");
        EXPECT_EQ(r.status, 200) << r.corpo;
        // Only EXPECT works here, as a fatal assertion cannot be used in a function that returns a
        // value. The check is therefore repeated as a plain test, and callers stop on an empty id.
        EXPECT_EQ(r.json["abrir"].size(), 1u) << r.corpo;
        if (r.json["abrir"].size() != 1) return {};
        EXPECT_EQ(r.json["abrir"][0]["tipo"], "processo");
        return r.json["abrir"][0]["id"].get<std::string>();
    }

    // The ledger over January 2031 run as a job, ended.
    std::string RodarRazao() {
        // The period is written day first and spans the month that holds all three entries.
        return cliente_.RodarAteConcluir(
            "TVornDPConsultaRazaoAtiv",
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2031"}, {"pDataFinal", "31/01/2031"}});
    }

    // The position of the ledger's line of the entry.
    int LinhaDoLcto(const std::string& job, long long chave) {
        // The page is asked for without an offset, so an index in it is also the row position that
        // the actions take as "linha". The entry must be among the first 1000 rows.
        const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=1000");
        EXPECT_EQ(pagina.status, 200) << pagina.corpo;
        // Rows come as arrays without names, so the column is found through the field list of the
        // same answer.
        std::size_t coluna = 0;
        const auto& campos = pagina.json["campos"];
        for (std::size_t i = 0; i < campos.size(); ++i)
            if (campos[i]["nome"] == "Sequencia") coluna = i;
        const auto& linhas = pagina.json["linhas"];
        // The type is tested before the conversion, which would throw on null or text.
        for (std::size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i][coluna].is_number() && linhas[i][coluna].get<long long>() == chave)
                return static_cast<int>(i);
        // Marks the test as failed but lets it go on; the caller stops on the -1.
        ADD_FAILURE() << "sem linha do lançamento " << chave;
        return -1;
    }

    // Declared before the client, whose initialiser uses it; members are built in this order and
    // destroyed in reverse, so the server also outlives the client.
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

// Gives the shown value of one panel item. An alias that is not there yields "?", so the
// comparison fails with a readable value.
std::string ParamAberto(const nlohmann::json& processo, const std::string& alias) {
    for (const auto& item : processo["itens"])
        if (item["alias"] == alias) return item["valor"].get<std::string>();
    return "?";
}

// Follows one lot opening from its first read to its deletion, with the opening of an entry inside
// it. The order matters: the process must be read before its action is accepted, and the entry's
// opening serves a single read.
TEST_F(AberturasWebTest, TheLotsEntriesOpenAndAnEntryOfThemOpensNarrowedToIt) {
    const auto id = ConsultarLote();
    ASSERT_FALSE(id.empty());
    const auto processo = cliente_.Get("/api/openings/" + id);
    ASSERT_EQ(processo.status, 200) << processo.corpo;
    EXPECT_EQ(processo.json["tipo"], "processo");
    EXPECT_EQ(processo.json["caption"], "Lançamentos e Saldos do Lote");
    EXPECT_EQ(processo.json["classe"], "TVornDPLoteCtbLctos");
    // Both entries have a debit account and only 9001 has a credit one, hence 2 and 1. The
    // declared 120 less 60 and 50 leaves 10, shown with a decimal comma.
    for (const auto& [alias, valor] :
         std::vector<std::pair<std::string, std::string>>{{"pLote", "Lote cinco"},
                                                          {"pQuantidadeLcto", "2"},
                                                          {"pQuantidadeLctoDEB", "2"},
                                                          {"pQuantidadeLctoCRED", "1"},
                                                          {"pTotalDiferenca", "10,00"}})
        EXPECT_EQ(ParamAberto(processo.json, alias), valor) << alias;
    ASSERT_EQ(processo.json["resultados"].size(), 1u);
    // Entry 9003 belongs to no lot, so two rows remain, in key order.
    EXPECT_EQ(processo.json["resultados"][0]["pagina"]["total"], 2);
    ASSERT_EQ(processo.json["acoesResultado"].size(), 1u);
    EXPECT_EQ(processo.json["acoesResultado"][0]["nome"], "actAbrirLctoCtb");
    EXPECT_EQ(processo.json["acoesResultado"][0]["atalho"], "Ctrl+Enter");

    // The second row is entry 9002.
    const auto acao = cliente_.Post("/api/openings/" + id + "/actions/actAbrirLctoCtb",
                                    {{"resultado", "nClientDataSet"}, {"linha", 1}});
    ASSERT_EQ(acao.status, 200) << acao.corpo;
    EXPECT_EQ(acao.json["executada"], true);
    // The action answers with the same process id: the lot's opening is not used up by it and
    // serves again for the run further down.
    EXPECT_EQ(acao.json["processo"]["id"], id);
    ASSERT_EQ(acao.json["abrir"].size(), 1u) << acao.corpo;
    EXPECT_EQ(acao.json["abrir"][0]["tipo"], "tela");
    // The entry gets an opening of its own, apart from the lot's.
    const auto idLcto = acao.json["abrir"][0]["id"].get<std::string>();
    const auto tela = cliente_.Get("/api/openings/" + idLcto);
    ASSERT_EQ(tela.status, 200) << tela.corpo;
    EXPECT_EQ(tela.json["tipo"], "tela");
    // Nothing has to follow once this screen is shown, unlike the new entry based on a line, where
    // the flag is true.
    EXPECT_EQ(tela.json["avisarMostrada"], false);
    EXPECT_EQ(tela.json["registro"]["CHAVELCTOCTB"], 9002);
    // The class and tag from this answer address the opened screen in the requests that follow, so
    // they are kept before the opening is gone.
    const auto classe = tela.json["classe"].get<std::string>();
    const auto tag = tela.json["tag"].get<std::string>();
    EXPECT_EQ(tela.json["caption"], "Lançamento 9002");
    // Every later read of that screen keeps to the entry, whatever the grid asks.
    const auto linhas = cliente_.Get("/api/screens/" + classe + "/rows?tag=" + tag);
    ASSERT_EQ(linhas.status, 200) << linhas.corpo;
    ASSERT_EQ(linhas.json["total"], 1);
    EXPECT_EQ(linhas.json["linhas"][0]["CHAVELCTOCTB"], 9002);
    // A filter of the grid on another entry narrows further, never wider.
    const auto outra = cliente_.Get("/api/screens/" + classe + "/rows?tag=" + tag + "&CHAVELCTOCTB=9001");
    ASSERT_EQ(outra.status, 200) << outra.corpo;
    EXPECT_EQ(outra.json["total"], 0);
    // Spent once opened.
    EXPECT_EQ(cliente_.Get("/api/openings/" + idLcto).status, 404);
    // Closes the screen by its tag; the lot's opening is separate and still answers below.
    EXPECT_EQ(cliente_.Delete("/api/screens/" + classe + "?tag=" + tag).json["fechada"], true);

    // The list is read again on demand, then forgotten.
    const auto relido = cliente_.Post("/api/openings/" + id + "/run");
    ASSERT_EQ(relido.status, 200) << relido.corpo;
    // Entry 9002 was only opened and not changed, so the new read finds the same two entries.
    EXPECT_EQ(ParamAberto(relido.json, "pQuantidadeLcto"), "2");
    EXPECT_EQ(cliente_.Delete("/api/openings/" + id).json["fechada"], true);
    EXPECT_EQ(cliente_.Get("/api/openings/" + id).status, 404);
}

// The cases build on each other: first the action before the process was read, then the foreign
// session, then bad requests on an opening that is ready, and last a change of company.
TEST_F(AberturasWebTest, RefusalsOfOpeningsAndTheirActions) {
    const auto id = ConsultarLote();
    ASSERT_FALSE(id.empty());
    // Its actions wait for the process to be opened.
    EXPECT_EQ(cliente_
                  .Post("/api/openings/" + id + "/actions/actAbrirLctoCtb",
                        {{"resultado", "nClientDataSet"}, {"linha", 0}})
                  .status,
              409);
    // This read makes the opening ready, so the refusals in the table below come from their own
    // fault and not from the 409 above.
    ASSERT_EQ(cliente_.Get("/api/openings/" + id).status, 200);
    // Another session of the same user knows nothing of it.
    auto outro = servidor_.ClienteAdministrador();
    // The answer is 404, the same as for an id that does not exist.
    EXPECT_EQ(outro.Get("/api/openings/" + id).status, 404);
    struct Caso {
        const char* nome;
        std::string caminho;
        nlohmann::json corpo;
        int status;
    };
    const std::string acoes = "/api/openings/" + id + "/actions/";
    // Names that lead nowhere give 404, and a row value that cannot be used gives 400. The list
    // has rows 0 and 1, so 2 is the first position past the end. The text "0" is refused although
    // row 0 exists.
    const std::vector<Caso> casos{
        {"unknown opening",
         "/api/openings/999/actions/actAbrirLctoCtb",
         {{"resultado", "nClientDataSet"}, {"linha", 0}},
         404},
        {"action not offered on rows",
         acoes + "ActSalvarProcesso",
         {{"resultado", "nClientDataSet"}, {"linha", 0}},
         404},
        {"unknown action", acoes + "actNada", {{"resultado", "nClientDataSet"}, {"linha", 0}}, 404},
        {"unknown result", acoes + "actAbrirLctoCtb", {{"resultado", "cdsNada"}, {"linha", 0}}, 404},
        {"row past the end", acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", 2}}, 400},
        {"negative row", acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", -1}}, 400},
        {"row missing", acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}}, 400},
        {"row as text", acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", "0"}}, 400},
    };
    // The case name goes into the failure text, since all cases share these lines. A refusal must
    // also carry no opening, whatever its status.
    for (const auto& c : casos) {
        const auto r = cliente_.Post(c.caminho, c.corpo);
        EXPECT_EQ(r.status, c.status) << c.nome << ": " << r.corpo;
        EXPECT_FALSE(r.json.contains("abrir")) << c.nome;
    }
    // An entry asked for one company does not open once the session works on another.
    const auto acao =
        cliente_.Post(acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", 0}});
    ASSERT_EQ(acao.status, 200) << acao.corpo;
    const auto idLcto = acao.json["abrir"][0]["id"].get<std::string>();
    // The company changes after the opening was made and before it is read; that gap is what the
    // case is about.
    ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 2}}).status, 200);
    const auto outraEmpresa = cliente_.Get("/api/openings/" + idLcto);
    // A 422 and not a 404: the opening was found but refused. The next read gives 404, so the
    // refused attempt has spent it.
    EXPECT_EQ(outraEmpresa.status, 422) << outraEmpresa.corpo;
    EXPECT_EQ(cliente_.Get("/api/openings/" + idLcto).status, 404);
}

// Takes the ledger line of entry 9003 through both row actions: one shows the entry itself, the
// other starts a new entry from it in two steps, first the base entry and then the insert.
TEST_F(AberturasWebTest, TheActivityLedgerOpensTheEntryOfALineOrANewOneBasedOnIt) {
    const auto job = RodarRazao();
    const auto painel = cliente_.Get("/api/processes/TVornDPConsultaRazaoAtiv");
    ASSERT_EQ(painel.status, 200) << painel.corpo;
    // The ledger offers two row actions, and the one for a new entry comes first.
    ASSERT_EQ(painel.json["acoesResultado"].size(), 2u) << painel.corpo;
    EXPECT_EQ(painel.json["acoesResultado"][0]["caption"], "Novo Lancamento");
    EXPECT_EQ(painel.json["acoesResultado"][0]["atalho"], "Ctrl+I");
    // Entry 9003 has both accounts and no lot, so the copied accounts and the empty lot can be
    // checked on the new entry.
    const auto linha = LinhaDoLcto(job, 9003);
    ASSERT_GE(linha, 0);
    const std::string acoes = "/api/jobs/" + job + "/actions/";

    // A group title row has no entry: nothing opens.
    const auto titulo =
        cliente_.Post(acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", 0}});
    ASSERT_EQ(titulo.status, 200) << titulo.corpo;
    // The request still succeeds with 200; the only sign that nothing opened is the absent
    // "abrir".
    EXPECT_FALSE(titulo.json.contains("abrir")) << titulo.corpo;

    const auto abrir =
        cliente_.Post(acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", linha}});
    ASSERT_EQ(abrir.status, 200) << abrir.corpo;
    ASSERT_EQ(abrir.json["abrir"].size(), 1u) << abrir.corpo;
    const auto aberto = cliente_.Get("/api/openings/" + abrir.json["abrir"][0]["id"].get<std::string>());
    ASSERT_EQ(aberto.status, 200) << aberto.corpo;
    EXPECT_EQ(aberto.json["registro"]["CHAVELCTOCTB"], 9003);
    // The existing entry is opened for viewing, while the new one below ends in "insert".
    EXPECT_EQ(aberto.json["estado"], "browse");

    const auto novo =
        cliente_.Post(acoes + "actAbrirNovoLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", linha}});
    ASSERT_EQ(novo.status, 200) << novo.corpo;
    ASSERT_EQ(novo.json["abrir"].size(), 1u) << novo.corpo;
    EXPECT_EQ(novo.json["abrir"][0]["caption"], "Novo Lançamento");
    const auto idNovo = novo.json["abrir"][0]["id"].get<std::string>();
    const auto base = cliente_.Get("/api/openings/" + idNovo);
    ASSERT_EQ(base.status, 200) << base.corpo;
    // Asks the client to report when the screen has been shown; the insert waits for that report.
    EXPECT_EQ(base.json["avisarMostrada"], true);
    // At this point the opening still carries the base entry, not the new row.
    EXPECT_EQ(base.json["registro"]["CHAVELCTOCTB"], 9003);
    // Its rows are read first; then the new row comes.
    const auto classe = base.json["classe"].get<std::string>();
    const auto tag = base.json["tag"].get<std::string>();
    ASSERT_EQ(cliente_.Get("/api/screens/" + classe + "/rows?tag=" + tag).status, 200);
    // This call turns the shown base entry into a new row and returns it.
    const auto mostrada = cliente_.Post("/api/openings/" + idNovo + "/shown");
    ASSERT_EQ(mostrada.status, 200) << mostrada.corpo;
    EXPECT_EQ(mostrada.json["estado"], "insert");
    const auto& registro = mostrada.json["registro"];
    // The new row has another key and the origin "CB", although the base was stored with "DG".
    // Both accounts are taken over from it.
    EXPECT_NE(registro["CHAVELCTOCTB"], 9003);
    EXPECT_EQ(registro["CODIGOORIGLCTOCTB"], "CB");
    EXPECT_EQ(registro["CONTACTBDEB"], 99010);
    EXPECT_EQ(registro["CONTACTBCRED"], 99031);
    EXPECT_EQ(registro["LCTOCONCILDEB"], "0");
    EXPECT_TRUE(registro["CODIGOLOTECTB"].is_null());
    // The report is accepted once, so a repeated call cannot start a second new row.
    EXPECT_EQ(cliente_.Post("/api/openings/" + idNovo + "/shown").status, 404);
    // A ledger row that is not there.
    EXPECT_EQ(
        cliente_.Post(acoes + "actAbrirLctoCtb", {{"resultado", "nClientDataSet"}, {"linha", 10000}}).status,
        400);
}

} // namespace
} // namespace vorn
