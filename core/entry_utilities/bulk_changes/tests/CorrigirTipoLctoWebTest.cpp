// The entry type correction edited over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the run's grid
// opens only the type and offers "Alterar Todos" beside the save; the action runs over the rows as typed,
// asks for the type in a list, keeps the row changed by hand and writes nothing until the save; an unknown
// action and a type outside the list are refused, the refused row put back unchanged; the save writes the
// types.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorWebTeste;

// Company 1: entries 8101..8103 of type LN on 2031-01-10.
class CorrigirTipoLctoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        // The books of 2031: the entries' rules read the company's fiscal year.
        con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
        con->ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2031-01-01', '2031-12-31')");
        for (int chave : {8101, 8102, 8103})
            con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                               "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB) VALUES (1, :k, 1, "
                               "'2031-01-10', 'LN', 10, 20, 40.00)",
                               {fw::Variant(chave)});
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                      .status,
                  200);
    }

    std::string Rodar() {
        return cliente_.RodarAteConcluir(
            "TVornDPCorrigirTipoLcto",
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2031"}, {"pDataFinal", "31/01/2031"}});
    }

    RespostaWebTeste Salvar(const std::string& job, nlohmann::json corpo) {
        return cliente_.Post("/api/jobs/" + job + "/results/nClientDataSet/save", corpo);
    }

    // The types of a page's rows, in key order.
    static std::vector<std::string> TiposPagina(const nlohmann::json& pagina) {
        std::size_t coluna = 0;
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
            if (pagina["campos"][i]["nome"] == "TipoLancamento") coluna = i;
        std::vector<std::string> tipos;
        for (const auto& linha : pagina["linhas"])
            tipos.push_back(linha[coluna].get<std::string>());
        return tipos;
    }

    std::vector<std::string> TiposGravados() {
        auto con = servidor_.Banco().Conectar();
        const auto rs = fw::ExecutarSQL(
            *con, "SELECT TIPOLANCAMENTO FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        std::vector<std::string> tipos;
        for (const auto& l : rs->Linhas())
            tipos.push_back(l[0].AsString());
        return tipos;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(CorrigirTipoLctoWebTest, OnlyTheTypeIsOpenAndAlterarTodosSitsBesideTheSave) {
    const auto job = Rodar();
    const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=1000");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    const auto& edicao = pagina.json["edicao"];
    EXPECT_EQ(edicao["editaveis"], nlohmann::json::array({"TipoLancamento"}));
    EXPECT_FALSE(edicao["inserir"].get<bool>());
    EXPECT_FALSE(edicao["excluir"].get<bool>());
    std::vector<std::string> acoes;
    for (const auto& a : edicao["acoes"])
        acoes.push_back(a["nome"].get<std::string>() + ":" + a["tipo"].get<std::string>());
    EXPECT_EQ(acoes, (std::vector<std::string>{"actGravar:salvar", "actAlterarTodos:grade"}));
    EXPECT_EQ(TiposPagina(pagina.json), (std::vector<std::string>{"LN", "LN", "LN"}));
}

TEST_F(CorrigirTipoLctoWebTest, AlterarTodosAsksInAListKeepsTheHandEditAndTheSaveWrites) {
    const auto job = Rodar();
    const nlohmann::json manual =
        nlohmann::json::array({{{"linha", 0}, {"valores", {{"TipoLancamento", "LF"}}}}});
    // The type is asked for in a list, with the hand edit sent along.
    const auto pergunta = Salvar(job, {{"linhas", manual}, {"acao", "actAlterarTodos"}});
    ASSERT_EQ(pergunta.status, 409) << pergunta.corpo;
    const auto& q = pergunta.json["question"];
    EXPECT_EQ(q["tipo"], "lista");
    EXPECT_EQ(q["id"], "CorrigirTipoLctoAlterarTodos");
    EXPECT_EQ(q["opcoes"],
              nlohmann::json::array({"Lançamento Normal", "Lançamento Societário", "Lançamento Fiscal"}));

    const auto r = Salvar(job, {{"linhas", manual},
                                {"acao", "actAlterarTodos"},
                                {"respostas", {{"CorrigirTipoLctoAlterarTodos", 1}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(TiposPagina(r.json["pagina"]), (std::vector<std::string>{"LF", "LS", "LS"}));
    // Every changed row is marked for the browser.
    EXPECT_EQ(r.json["pagina"]["edicao"]["estilos"], nlohmann::json::array({1, 1, 1}));
    EXPECT_EQ(TiposGravados(), (std::vector<std::string>{"LN", "LN", "LN"}))
        << "nothing written before the save";

    const auto salvo = Salvar(job, {{"linhas", nlohmann::json::array()}});
    ASSERT_EQ(salvo.status, 200) << salvo.corpo;
    EXPECT_EQ(TiposGravados(), (std::vector<std::string>{"LF", "LS", "LS"}));
    EXPECT_EQ(TiposPagina(salvo.json["pagina"]), (std::vector<std::string>{"LF", "LS", "LS"}));
    EXPECT_EQ(salvo.json["pagina"]["edicao"]["estilos"], nlohmann::json::array({0, 0, 0}));
}

TEST_F(CorrigirTipoLctoWebTest, AnUnknownActionAndATypeOutsideTheListAreRefused) {
    const auto job = Rodar();
    const auto desconhecida = Salvar(job, {{"linhas", nlohmann::json::array()}, {"acao", "actExecutar"}});
    EXPECT_EQ(desconhecida.status, 404) << desconhecida.corpo;

    const auto recusa = Salvar(
        job, {{"linhas", nlohmann::json::array({{{"linha", 1}, {"valores", {{"TipoLancamento", "XX"}}}}})}});
    ASSERT_EQ(recusa.status, 422) << recusa.corpo;
    EXPECT_EQ(recusa.json["field"], "TipoLancamento");
    EXPECT_EQ(recusa.json["linha"], 1);
    // A field the grid does not open is refused too.
    const auto chave = Salvar(
        job, {{"linhas", nlohmann::json::array({{{"linha", 0}, {"valores", {{"ChaveLctoCTB", 9999}}}}})}});
    EXPECT_EQ(chave.status, 422) << chave.corpo;
    EXPECT_EQ(TiposGravados(), (std::vector<std::string>{"LN", "LN", "LN"}));
    // The refused row is put back as it was, not kept as a hand edit: "Alterar Todos" changes it.
    const auto todos = Salvar(job, {{"linhas", nlohmann::json::array()},
                                    {"acao", "actAlterarTodos"},
                                    {"respostas", {{"CorrigirTipoLctoAlterarTodos", 2}}}});
    ASSERT_EQ(todos.status, 200) << todos.corpo;
    EXPECT_EQ(TiposPagina(todos.json["pagina"]), (std::vector<std::string>{"LF", "LF", "LF"}));
}

} // namespace
} // namespace vorn
