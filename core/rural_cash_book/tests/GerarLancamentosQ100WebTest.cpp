// The Q100 generation's grid over HTTP with a filter in the browser: "Marcar todos" and "Desmarcar todos"
// reach only the rows the filter leaves in view (their positions sent with the action), every row without a
// filter; positions that are no rows of the result are refused. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Company 1's entries 9301 to 9304 of March 2031.
class GerarLancamentosQ100WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) SELECT 1, 'Vale Verde' WHERE NOT EXISTS "
              "(SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = 1)",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) SELECT 1, 1, 'Fazenda' WHERE NOT "
              "EXISTS (SELECT 1 FROM ESTAB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1)",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (9301, 'Venda Q100 Web')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
              "NATURSALDO) VALUES (1, 93010, '1.9.31', 2, 'Caixa Q100', 1), (1, 93031, '3.9.31', 2, "
              "'Receita Q100', -1)"})
            con->ExecuteDirect(sql);
        for (int chave = 9301; chave <= 9304; ++chave)
            con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                               "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) "
                               "VALUES (1, :k, 1, :d, 93010, 93031, :v, 'LN', 9301)",
                               {Variant(chave), Variant(fw::Data(2031, 3, chave - 9300)),
                                Variant(fw::Decimal(chave - 9300))});
        job_ = cliente_.RodarAteConcluir("TVornDPGerarLancamentosQ100", {{"pCodigoEmpresa", "1"},
                                                                         {"pCodigoEstab", "1"},
                                                                         {"pDataInicial", "01/03/2031"},
                                                                         {"pDataFinal", "31/03/2031"}});
    }

    fw::teste::RespostaWebTeste Acao(const char* acao, const nlohmann::json& filtradas) {
        nlohmann::json corpo{{"acao", acao}, {"linhas", nlohmann::json::array()}};
        if (!filtradas.is_null()) corpo["linhasFiltradas"] = filtradas;
        return cliente_.Post("/api/jobs/" + job_ + "/results/cdsQ100/save", corpo);
    }

    // Each row's entry and mark, "9301:1", in the grid's order.
    static std::vector<std::string> Marcas(const nlohmann::json& pagina) {
        std::size_t chave = 0, gravar = 0;
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i) {
            const auto nome = pagina["campos"][i]["nome"].get<std::string>();
            if (nome == "CHAVELCTOCTB") chave = i;
            if (nome == "GRAVAR") gravar = i;
        }
        std::vector<std::string> r;
        for (const auto& linha : pagina["linhas"]) {
            const auto& marca = linha[gravar];
            const bool marcada =
                marca.is_boolean() ? marca.get<bool>() : marca.is_number() && marca.get<int>() != 0;
            r.push_back(std::to_string(linha[chave].get<std::int64_t>()) + ":" + (marcada ? "1" : "0"));
        }
        return r;
    }

    fw::teste::ServidorWebTeste servidor_;
    fw::teste::ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    std::string job_;
};

TEST_F(GerarLancamentosQ100WebTest, MarcarTodosSoNasLinhasDoFiltro) {
    struct Caso {
        const char* acao;
        nlohmann::json filtradas;
        std::vector<std::string> marcas;
    };
    const std::vector<Caso> casos{
        {"ActMarcarTodosCloud", {0, 2}, {"9301:1", "9302:0", "9303:1", "9304:0"}},
        // A filter that shows no row leaves every mark as it was.
        {"ActDesmarcarTodosCloud", nlohmann::json::array(), {"9301:1", "9302:0", "9303:1", "9304:0"}},
        {"ActDesmarcarTodosCloud", {2, 3}, {"9301:1", "9302:0", "9303:0", "9304:0"}},
        // Without a filter, every row.
        {"ActMarcarTodosCloud", nullptr, {"9301:1", "9302:1", "9303:1", "9304:1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao + std::string(" ") + c.filtradas.dump());
        const auto r = Acao(c.acao, c.filtradas);
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(Marcas(r.json["pagina"]), c.marcas);
    }
    for (const auto& invalida :
         {nlohmann::json{4}, nlohmann::json{-1}, nlohmann::json{"0"}, nlohmann::json("0")}) {
        SCOPED_TRACE(invalida.dump());
        EXPECT_EQ(Acao("ActDesmarcarTodosCloud", invalida).status, 400);
    }
}

} // namespace
} // namespace vorn
