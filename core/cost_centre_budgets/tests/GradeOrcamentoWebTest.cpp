// The budget month grid edited in the browser's way, over HTTP, on SQLite and, with VORN_TEST_DB, PostgreSQL:
// the account grid opens only the month cells, a typed March value is saved after the question and shown
// again; a synthetic row's cell and a cost centre of another company are refused by the server, whatever the
// row says of itself, and nothing is written; a cost-centre row marked deleted takes its months with it.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorWebTeste;

// Company 1: group 7001 "7" over group 7002 "7.1" over the analytic 7003 "7.1.01"; analytic cost centre
// 7101 (under the synthetic 7100) and, of company 2, 7201. Budget type 1; March holds 10.00 on 7003 and the
// cost centre 7101 holds 4.00 in January.
class GradeOrcamentoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        fw::Merge(*con, "CFGEMPRESACTB", {"CODIGOEMPRESA"},
                  {{"CODIGOEMPRESA", Variant(1)}, {"UTILCENTROCUSTO", Variant("1")}});
        for (const auto& [conta, classif, tipo] :
             {std::tuple{7001, "7", 1}, std::tuple{7002, "7.1", 1}, std::tuple{7003, "7.1.01", 2}})
            con->ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
                "VALUES (1, :c, :cl, :t, :cl)",
                {Variant(conta), Variant(classif), Variant(tipo)});
        for (const auto& [empresa, centro, classif, tipo] :
             {std::tuple{1, 7100, "7", 1}, std::tuple{1, 7101, "7.01", 2}, std::tuple{2, 7201, "7.01", 2}})
            con->ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                               "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:e, :c, :t, :cl, 'Centro')",
                               {Variant(empresa), Variant(centro), Variant(tipo), Variant(classif)});
        con->ExecuteDirect(
            "INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) VALUES "
            "(1, 1, 'Anual')");
        con->ExecuteDirect(
            "INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
            "CONTACTB, DATAORCAM, VALORORCAM) VALUES (1, 1, 1, 0, 7003, :d, 10.00)",
            {Variant(fw::Data(2031, 3, 1))});
        con->ExecuteDirect(
            "INSERT INTO ORCAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
            "CONTACTB, CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER) VALUES (1, 1, 1, 0, 7003, "
            "7101, :d, 4.00)",
            {Variant(fw::Data(2031, 1, 1))});
        ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 1}, {"estab", 1}}).status, 200);
        job_ = cliente_.RodarAteConcluir("TVornDPOrcamentoCtbGer", {{"pCodigoEmpresa", "1"},
                                                                    {"pCodigoEstab", "1"},
                                                                    {"pMoeda", "0"},
                                                                    {"pCompet", "2031"},
                                                                    {"pCodigoTipoOrca", "1"},
                                                                    {"pContaCtb", "7001"}});
    }

    RespostaWebTeste Pagina(const std::string& resultado) {
        return cliente_.Get("/api/jobs/" + job_ + "/results/" + resultado + "?limit=1000");
    }
    RespostaWebTeste Salvar(const std::string& resultado, nlohmann::json linhas) {
        return cliente_.Post("/api/jobs/" + job_ + "/results/" + resultado + "/save",
                             {{"linhas", std::move(linhas)}, {"respostas", {{"OrcamentoCtbGerSalvar", 0}}}});
    }
    // The row of an account in a page, and a field's value in it.
    static int Linha(const nlohmann::json& pagina, long long conta) {
        const auto c = Coluna(pagina, "CONTACTB");
        for (std::size_t i = 0; i < pagina["linhas"].size(); ++i)
            if (pagina["linhas"][i][c].dump() == std::to_string(conta) ||
                pagina["linhas"][i][c].dump() == "\"" + std::to_string(conta) + "\"")
                return static_cast<int>(i);
        return -1;
    }
    static std::size_t Coluna(const nlohmann::json& pagina, const std::string& nome) {
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
            if (pagina["campos"][i]["nome"] == nome) return i;
        return 0;
    }
    std::string Gravados() {
        auto con = servidor_.Banco().Conectar();
        std::string s;
        for (const char* sql :
             {"SELECT CONTACTB, 0, DATAORCAM, VALORORCAM FROM ORCAMENTOCTB WHERE CODIGOEMPRESA = 1 "
              "AND CONTACTB > 7000 ORDER BY 1, 3",
              "SELECT CONTACTB, CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER FROM ORCAMENTOGER "
              "WHERE CODIGOEMPRESA = 1 AND CONTACTB > 7000 ORDER BY 1, 2, 3"}) {
            const auto rs = fw::ExecutarSQL(*con, sql);
            for (const auto& l : rs->Linhas())
                s += l[0].AsString() + "|" + l[1].AsString() + "|" + l[2].AsData().ToString() + "|" +
                     l[3].AsDecimal().Rescale(2).ToString() + ";";
        }
        return s;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    std::string job_;
};

TEST_F(GradeOrcamentoWebTest, DigitaMarcoSalvaEMostraDeNovo) {
    const auto pagina = Pagina("CDSLctoCtb");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    const auto& editaveis = pagina.json["edicao"]["editaveis"];
    EXPECT_EQ(editaveis.size(), 12u) << editaveis.dump();
    // The month cells are money, in the accounts' grid and the cost centres' alike.
    for (const char* resultado : {"CDSLctoCtb", "CDSLctoGer"}) {
        const auto p = resultado == std::string("CDSLctoCtb") ? pagina : Pagina(resultado);
        EXPECT_EQ(p.json["campos"][Coluna(p.json, "SALDO_MARCO")].value("formato", ""), "#,##0.00")
            << resultado;
    }
    const int linha = Linha(pagina.json, 7003);
    ASSERT_GE(linha, 0) << pagina.corpo;
    // The browser totals a typed month into the groups above it: each row names the group it goes into.
    const auto& totalizacao = pagina.json["edicao"]["totalizacao"];
    EXPECT_EQ(totalizacao["chave"], "CONTACTB");
    const auto& pais = totalizacao["pais"];
    EXPECT_NE(pais[linha].dump().find("7002"), std::string::npos) << pagina.corpo;
    EXPECT_NE(pais[Linha(pagina.json, 7002)].dump().find("7001"), std::string::npos) << pagina.corpo;
    EXPECT_TRUE(pais[Linha(pagina.json, 7001)].is_null()) << pagina.corpo;
    const auto r = Salvar(
        "CDSLctoCtb", nlohmann::json::array({{{"linha", linha}, {"valores", {{"SALDO_MARCO", "250.50"}}}}}));
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Gravados(), "7003|0|01/03/2031|250.50;7003|7101|01/01/2031|4.00;");
    // Loaded again: the groups show the new total.
    const auto depois = Pagina("CDSLctoCtb");
    const auto marco = Coluna(depois.json, "SALDO_MARCO");
    EXPECT_NE(depois.json["linhas"][Linha(depois.json, 7001)][marco].dump().find("250"), std::string::npos)
        << depois.corpo;
}

// One March cell saved again and again: the stored value cleared, a negative value inserted and changed,
// then 0 typed over it. A cost-centre row holding two months, marked deleted, takes both.
TEST_F(GradeOrcamentoWebTest, InsereAlteraExcluiENegativos) {
    struct Caso {
        const char* digitado; // nullptr: the cell emptied
        const char* gravados;
    };
    const char* centro = "7003|7101|01/01/2031|4.00;";
    for (const auto& c : {Caso{nullptr, ""}, Caso{"-12.34", "7003|0|01/03/2031|-12.34;"},
                          Caso{"-20.00", "7003|0|01/03/2031|-20.00;"}, Caso{"0", ""}}) {
        const auto pagina = Pagina("CDSLctoCtb");
        const nlohmann::json valor = c.digitado ? nlohmann::json(c.digitado) : nlohmann::json();
        const auto r = Salvar("CDSLctoCtb", nlohmann::json::array({{{"linha", Linha(pagina.json, 7003)},
                                                                    {"valores", {{"SALDO_MARCO", valor}}}}}));
        ASSERT_EQ(r.status, 200) << valor << " " << r.corpo;
        EXPECT_EQ(Gravados(), std::string(c.gravados) + centro) << valor;
    }
    ASSERT_EQ(
        Salvar("CDSLctoGer", nlohmann::json::array({{{"linha", 0}, {"valores", {{"SALDO_ABRIL", "2.00"}}}}}))
            .status,
        200);
    EXPECT_EQ(Gravados(), "7003|7101|01/01/2031|4.00;7003|7101|01/04/2031|2.00;");
    ASSERT_EQ(Salvar("CDSLctoGer", nlohmann::json::array({{{"linha", 0}, {"excluir", true}}})).status, 200);
    EXPECT_EQ(Gravados(), "");
}

TEST_F(GradeOrcamentoWebTest, ServidorConfereCadaLinha) {
    const auto antes = Gravados();
    const auto contas = Pagina("CDSLctoCtb");
    const auto grupo =
        Salvar("CDSLctoCtb", nlohmann::json::array({{{"linha", Linha(contas.json, 7002)},
                                                     {"valores", {{"SALDO_MARCO", "1.00"}}}}}));
    EXPECT_EQ(grupo.status, 422) << grupo.corpo;
    EXPECT_NE(grupo.corpo.find("Contas do Tipo Sint"), std::string::npos) << grupo.corpo;
    const auto outra = Salvar(
        "CDSLctoGer",
        nlohmann::json::array(
            {{{"nova", true},
              {"valores", {{"CONTACTB", "7003"}, {"CODIGOCENTROCUSTO", "7201"}, {"SALDO_MAIO", "3.00"}}}}}));
    EXPECT_EQ(outra.status, 422) << outra.corpo;
    EXPECT_EQ(Gravados(), antes);

    // A cost-centre row marked deleted goes with its months.
    const auto centros = Pagina("CDSLctoGer");
    ASSERT_EQ(centros.json["linhas"].size(), 1u) << centros.corpo;
    const auto excluir = Salvar("CDSLctoGer", nlohmann::json::array({{{"linha", 0}, {"excluir", true}}}));
    ASSERT_EQ(excluir.status, 200) << excluir.corpo;
    EXPECT_EQ(Gravados(), "7003|0|01/03/2031|10.00;");
}

} // namespace
} // namespace vorn
