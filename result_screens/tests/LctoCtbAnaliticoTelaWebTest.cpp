// The analytic journal-entry form's rules as the browser receives them, over HTTP on SQLite and, with
// VORN_TEST_DB, PostgreSQL: every load and save of the panel's grid carries whether rows may be added (only
// while the transaction is unbalanced) and the value a new row starts with (the difference).

#include "framework/db/Conexao.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

constexpr const char* kProcessoTelaAnaliticoWeb = "/api/processes/TVornDPLctoCtbAnalitico";

// Company 1, establishment 1, January 2031 selected, two analytic accounts of its own.
class LctoCtbAnaliticoTelaWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2031-01-01', '2031-12-31')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 99010, '1.9.01', 2, 'Caixa Tela'), (1, 99031, '3.9.01', 2, 'Receita Tela')"})
            con->ExecuteDirect(sql);
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                      .status,
                  200);
    }

    fw::teste::RespostaWebTeste Salvar(const char* campo, int conta, const char* valor) {
        nlohmann::json linha{{"nova", true},
                             {"valores", {{campo, conta}, {"CODIGOHISTCTB", 1}, {"VALORLCTOCTB", valor}}}};
        return cliente_.Post(std::string(kProcessoTelaAnaliticoWeb) + "/grid/save",
                             {{"linhas", nlohmann::json::array({linha})}});
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(LctoCtbAnaliticoTelaWebTest, TheGridCarriesWhenRowsMayBeAddedAndWhatANewOneStartsWith) {
    const auto painel = cliente_.Get(kProcessoTelaAnaliticoWeb);
    ASSERT_EQ(painel.status, 200) << painel.corpo;
    const auto& tela = painel.json["grade"]["tela"];
    ASSERT_TRUE(tela.is_object()) << painel.corpo;
    EXPECT_EQ(tela["tipo"], "lancamentoAnalitico");
    EXPECT_EQ(tela["campoValor"], "VALORLCTOCTB");
    EXPECT_FALSE(tela["executar"].get<bool>());

    ASSERT_EQ(
        cliente_
            .Post(std::string(kProcessoTelaAnaliticoWeb) + "/actions/ActNovoLcto", nlohmann::json::object())
            .status,
        200);
    ASSERT_EQ(
        cliente_.Put(std::string(kProcessoTelaAnaliticoWeb) + "/params", {{"pDataLctoCtb", "10/01/2031"}})
            .status,
        200);

    // One side alone: the difference opens the grid to a new row, which starts with it.
    const auto pendente = Salvar("CONTACTBDEB", 99010, "250.75");
    ASSERT_EQ(pendente.status, 200) << pendente.corpo;
    const auto& aberta = pendente.json["pagina"]["tela"];
    EXPECT_TRUE(aberta["acrescentar"].get<bool>()) << pendente.corpo;
    EXPECT_EQ(aberta["valorNovaLinha"], "250.75");
    EXPECT_EQ(aberta["totais"]["diferenca"], "250,75");

    // Balanced and saved: no more rows.
    const auto salvo = Salvar("CONTACTBCRED", 99031, "250.75");
    ASSERT_EQ(salvo.status, 200) << salvo.corpo;
    EXPECT_EQ(salvo.json["pagina"]["total"], 2);
    const auto& fechada = salvo.json["pagina"]["tela"];
    EXPECT_FALSE(fechada["acrescentar"].get<bool>()) << salvo.corpo;
    EXPECT_EQ(fechada["totais"]["diferenca"], "0,00");
}

} // namespace
} // namespace vorn
