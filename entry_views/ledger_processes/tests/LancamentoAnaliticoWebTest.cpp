// The analytic entry grid edited over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the run's result
// says which fields the browser edits and carries the debit, credit and difference cards; the rows sent
// back are written into the grid and saved by the screen's save, all or nothing; a field the screen does not
// open, a row that is not there, another company's row and a refused value are answered on their row, and
// what a refused call wrote into the grid does not stay for the next save.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorWebTeste;

// Company 1, establishment 1: transaction 77 holds entry 9101 debiting 99010 and entry 9102 crediting
// 99031, both 40.00 on 2031-01-10.
class LancamentoAnaliticoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2031-01-01', '2031-12-31')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 99010, '1.9.01', 2, 'Caixa Web'), (1, 99031, '3.9.01', 2, 'Receita Web')",
              "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) SELECT 'CB', 'Contabilidade' "
              "WHERE NOT EXISTS (SELECT 1 FROM ORIGEMLCTOCTB WHERE CODIGOORIGLCTOCTB = 'CB')"})
            con->ExecuteDirect(sql);
        for (const auto& [chave, deb, cred] :
             {std::tuple{9101, Variant(99010), Variant()}, std::tuple{9102, Variant(), Variant(99031)}})
            con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                               "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                               "VALORLCTOCTB, TRANSCTB) VALUES (1, :k, 1, '2031-01-10', 'LN', 'CB', :deb, "
                               ":cred, 1, 40.00, 77)",
                               {Variant(chave), deb, cred});
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                      .status,
                  200);
    }

    // The grid of transaction 77 as a job, ended: its id.
    std::string Rodar() {
        return cliente_.RodarAteConcluir("TVornDPLancamentoContabilAnalitico",
                                         {{"pMovimento", "1"}, {"pTransCtb", "77"}});
    }

    RespostaWebTeste Pagina(const std::string& job) {
        return cliente_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=1000");
    }

    RespostaWebTeste Salvar(const std::string& job, const nlohmann::json& linhas) {
        return cliente_.Post("/api/jobs/" + job + "/results/nClientDataSet/save", {{"linhas", linhas}});
    }

    // Each card's value by title.
    static std::map<std::string, std::string> Cartoes(const nlohmann::json& pagina) {
        std::map<std::string, std::string> valores;
        for (const auto& c : pagina["cartoes"])
            valores[c["titulo"].get<std::string>()] = c["valor"].get<std::string>();
        return valores;
    }

    // "chave:valor" of company 1's stored entries, in key order.
    std::string Gravados() {
        auto con = servidor_.Banco().Conectar();
        const auto rs = fw::ExecutarSQL(
            *con, "SELECT CHAVELCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND TRANSCTB = 77 "
                  "ORDER BY CHAVELCTOCTB");
        std::string texto;
        for (const auto& l : rs->Linhas())
            texto += (texto.empty() ? "" : " ") + std::to_string(l[0].AsInt64()) + ":" +
                     l[1].AsDecimal().Rescale(2).ToString();
        return texto;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(LancamentoAnaliticoWebTest, TheResultTellsWhatTheBrowserEditsAndCarriesTheCards) {
    const auto job = Rodar();
    const auto pagina = Pagina(job);
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    const auto& edicao = pagina.json["edicao"];
    ASSERT_TRUE(edicao.is_object()) << pagina.corpo;
    const auto editaveis = edicao["editaveis"].get<std::vector<std::string>>();
    for (const char* campo : {"CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB", "CODIGOHISTCTB"})
        EXPECT_NE(std::find(editaveis.begin(), editaveis.end(), campo), editaveis.end()) << campo;
    // Read-only and hidden fields are never the browser's to write; the company uses no batch.
    for (const char* campo :
         {"CHAVELCTOCTB", "TRANSCTB", "STYLE", "EXCLUIDO", "CODIGOEMPRESA", "CODIGOLOTECTB"})
        EXPECT_EQ(std::find(editaveis.begin(), editaveis.end(), campo), editaveis.end()) << campo;
    EXPECT_TRUE(edicao["inserir"].get<bool>());
    EXPECT_TRUE(edicao["excluir"].get<bool>());
    EXPECT_EQ(edicao["estilos"], nlohmann::json::array({0, 0}));
    std::vector<std::string> acoes;
    for (const auto& a : edicao["acoes"])
        acoes.push_back(a["caption"].get<std::string>());
    EXPECT_EQ(acoes, (std::vector<std::string>{"Salvar", "Excluir", "Excluir Transação"}));
    EXPECT_EQ(Cartoes(pagina.json), (std::map<std::string, std::string>{
                                        {"Débito", "40.00"}, {"Crédito", "40.00"}, {"Diferença", "0.00"}}));
    // A loaded row names its origin as the origin's table describes it.
    const auto& campos = pagina.json["campos"];
    const auto coluna = std::find_if(campos.begin(), campos.end(),
                                     [](const nlohmann::json& c) { return c["nome"] == "DESCRORIGLCTOCTB"; });
    ASSERT_NE(coluna, campos.end()) << pagina.corpo;
    const auto indice = static_cast<std::size_t>(coluna - campos.begin());
    auto con = servidor_.Banco().Conectar();
    const auto descricao =
        fw::ExecutarSQL(*con, "SELECT DESCRORIGLCTOCTB FROM ORIGEMLCTOCTB WHERE CODIGOORIGLCTOCTB = 'CB'");
    for (const auto& linha : pagina.json["linhas"])
        EXPECT_EQ(linha[indice], descricao->Valor(0, 0).AsString()) << pagina.corpo;
}

TEST_F(LancamentoAnaliticoWebTest, ChangedAndNewRowsAreSavedTogetherAndTheCardsFollow) {
    const auto job = Rodar();
    // Both sides to 55.00 and a balanced pair of new rows.
    const auto r = Salvar(job, {{{"linha", 0}, {"valores", {{"VALORLCTOCTB", "55.00"}}}},
                                {{"linha", 1}, {"valores", {{"VALORLCTOCTB", "55.00"}}}},
                                {{"nova", true},
                                 {"valores",
                                  {{"DATALCTOCTB", "2031-01-10"},
                                   {"CONTACTBDEB", 99010},
                                   {"CODIGOHISTCTB", 1},
                                   {"VALORLCTOCTB", "5.00"}}}},
                                {{"nova", true},
                                 {"valores",
                                  {{"DATALCTOCTB", "2031-01-10"},
                                   {"CONTACTBCRED", 99031},
                                   {"CODIGOHISTCTB", 1},
                                   {"VALORLCTOCTB", "5.00"}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["pagina"]["total"], 4);
    EXPECT_EQ(r.json["pagina"]["edicao"]["estilos"], nlohmann::json::array({0, 0, 0, 0}));
    EXPECT_EQ(Cartoes(r.json["pagina"]),
              (std::map<std::string, std::string>{
                  {"Débito", "60.00"}, {"Crédito", "60.00"}, {"Diferença", "0.00"}}));
    const auto gravados = Gravados();
    EXPECT_NE(gravados.find("9101:55.00 9102:55.00"), std::string::npos) << gravados;
    EXPECT_EQ(std::count(gravados.begin(), gravados.end(), ':'), 4) << gravados;

    // The two new rows, by position in the grid read again, marked deleted go with the next save.
    const auto& pagina = r.json["pagina"];
    std::size_t chave = 0;
    for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
        if (pagina["campos"][i]["nome"] == "CHAVELCTOCTB") chave = i;
    auto novas = nlohmann::json::array();
    for (std::size_t i = 0; i < pagina["linhas"].size(); ++i)
        if (const auto k = pagina["linhas"][i][chave].get<long long>(); k != 9101 && k != 9102)
            novas.push_back({{"linha", i}, {"excluir", true}});
    ASSERT_EQ(novas.size(), 2u) << pagina.dump();
    const auto excluir = Salvar(job, novas);
    ASSERT_EQ(excluir.status, 200) << excluir.corpo;
    EXPECT_EQ(Gravados(), "9101:55.00 9102:55.00");
    EXPECT_EQ(excluir.json["pagina"]["total"], 2);
}

TEST_F(LancamentoAnaliticoWebTest, RefusalsWriteNothingAndLeaveNothingForTheNextSave) {
    const auto job = Rodar();
    struct Caso {
        const char* nome;
        nlohmann::json linhas;
        int status;
        const char* campo; // "" for none
        int linha;         // -1 for none
    };
    const Caso casos[] = {
        {"a read-only field", {{{"linha", 1}, {"valores", {{"CHAVELCTOCTB", 1}}}}}, 422, "CHAVELCTOCTB", 1},
        {"a hidden marker", {{{"linha", 0}, {"valores", {{"STYLE", 0}}}}}, 422, "STYLE", 0},
        {"a field that is not there", {{{"linha", 0}, {"valores", {{"NADA", 1}}}}}, 422, "NADA", 0},
        {"a row that is not there", {{{"linha", 9}, {"valores", {{"VALORLCTOCTB", "1.00"}}}}}, 400, "", -1},
        {"a value of another kind",
         {{{"linha", 0}, {"valores", {{"VALORLCTOCTB", "quarenta"}}}}},
         422,
         "VALORLCTOCTB",
         0},
        // An account the company does not have is the entry module's refusal, on its row.
        {"an unknown account",
         {{{"linha", 1}, {"valores", {{"CONTACTBCRED", 123456}}}}},
         422,
         "CONTACTBCRED",
         1},
        // The row keeps the unknown account; the debit grows alone: the save refuses the difference.
        {"an unbalanced save", {{{"linha", 0}, {"valores", {{"VALORLCTOCTB", "41.00"}}}}}, 422, "", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Salvar(job, c.linhas);
        EXPECT_EQ(r.status, c.status) << r.corpo;
        EXPECT_FALSE(r.json.value("message", std::string()).empty()) << r.corpo;
        if (*c.campo) {
            EXPECT_EQ(r.json.value("field", std::string()), c.campo) << r.corpo;
        }
        if (c.linha >= 0) {
            EXPECT_EQ(r.json.value("linha", -1), c.linha) << r.corpo;
        }
        EXPECT_EQ(Gravados(), "9101:40.00 9102:40.00");
    }
    // Nothing a refused call wrote stays for a later save: the browser keeps what the user typed and sends
    // it again.
    const auto pagina = Pagina(job);
    EXPECT_EQ(pagina.json["edicao"]["estilos"], nlohmann::json::array({0, 0})) << pagina.corpo;
    EXPECT_EQ(Cartoes(pagina.json)["Débito"], "40.00");
    const nlohmann::json nova{{"nova", true},
                              {"valores",
                               {{"DATALCTOCTB", "2031-01-10"},
                                {"CONTACTBDEB", 99010},
                                {"CODIGOHISTCTB", 1},
                                {"VALORLCTOCTB", "5.00"}}}};
    EXPECT_EQ(Salvar(job, nlohmann::json::array({nova})).status, 422);
    const auto outra = Salvar(job, {nova, {{"linha", 1}, {"valores", {{"VALORLCTOCTB", "45.00"}}}}});
    ASSERT_EQ(outra.status, 200) << outra.corpo;
    EXPECT_EQ(outra.json["pagina"]["total"], 3);
    EXPECT_EQ(Cartoes(outra.json["pagina"])["Débito"], "45.00");
}

TEST_F(LancamentoAnaliticoWebTest, AnotherCompanysGridIsNeitherRunNorSaved) {
    const auto job = Rodar();
    // The demonstration's accountant sees companies 1 and 2 only.
    auto contador = ClienteWeb(servidor_.Porta());
    ASSERT_EQ(contador.Login("contador", servidor_.SenhaContador()).status, 200);
    ASSERT_EQ(contador.Put("/api/selection", {{"empresa", 1}, {"estab", 1}}).status, 200);
    const auto run =
        contador.Post("/api/processes/TVornDPLancamentoContabilAnalitico/run",
                      {{"params", {{"pCodigoEmpresa", "3"}, {"pMovimento", "1"}, {"pTransCtb", "77"}}}});
    EXPECT_EQ(run.status, 403) << run.corpo;
    // Another session's job does not exist for it.
    EXPECT_EQ(
        contador
            .Post("/api/jobs/" + job + "/results/nClientDataSet/save", {{"linhas", nlohmann::json::array()}})
            .status,
        404);
    // Its own grid of company 1 takes no row naming company 3.
    const auto r = contador.Post("/api/processes/TVornDPLancamentoContabilAnalitico/run",
                                 {{"params", {{"pMovimento", "1"}, {"pTransCtb", "77"}}}});
    ASSERT_EQ(r.status, 202) << r.corpo;
    const auto seu = r.json["job"].get<std::string>();
    for (int i = 0; i < 1000 && contador.Get("/api/jobs/" + seu).json.value("estado", "") != "concluido"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto salvar = contador.Post(
        "/api/jobs/" + seu + "/results/nClientDataSet/save",
        {{"linhas", {{{"linha", 0}, {"valores", {{"VALORLCTOCTB", "40.00"}, {"CODIGOEMPRESA", 3}}}}}}});
    EXPECT_EQ(salvar.status, 403) << salvar.corpo;
    EXPECT_EQ(Gravados(), "9101:40.00 9102:40.00");
}

TEST_F(LancamentoAnaliticoWebTest, TheEntryScreenOpensItsEntrysParticipantsInTheBrowser) {
    const std::string tela = "/api/screens/TVornDMLctoCtb";
    ASSERT_EQ(cliente_.Get(tela + "/rows?CHAVELCTOCTB=9101").status, 200);
    const auto r = cliente_.Post(tela + "/actions/nActVincularParticipantes");
    ASSERT_EQ(r.status, 200) << r.corpo;
    ASSERT_EQ(r.json["abrir"].size(), 1u) << r.corpo;
    EXPECT_EQ(r.json["abrir"][0]["caption"], "Participantes do lançamento 9101");
    const auto id = r.json["abrir"][0]["id"].get<std::string>();
    const auto aberta = cliente_.Get("/api/openings/" + id);
    ASSERT_EQ(aberta.status, 200) << aberta.corpo;
    EXPECT_EQ(aberta.json["classe"], "TVornDMLctoCtbParticipante");
    ASSERT_TRUE(aberta.json["avisarMostrada"].get<bool>());
    const auto classe = aberta.json["classe"].get<std::string>();
    const auto tag = aberta.json["tag"].get<std::string>();
    ASSERT_EQ(cliente_.Get("/api/screens/" + classe + "/rows?tag=" + tag).status, 200);
    // Once shown, the entry's row waits for its participant.
    const auto mostrada = cliente_.Post("/api/openings/" + id + "/shown");
    ASSERT_EQ(mostrada.status, 200) << mostrada.corpo;
    EXPECT_EQ(mostrada.json["estado"], "insert");
    EXPECT_EQ(mostrada.json["registro"]["CODIGOEMPRESA"], 1);
    EXPECT_EQ(mostrada.json["registro"]["CHAVELCTOCTB"], 9101);
}

} // namespace
} // namespace vorn
