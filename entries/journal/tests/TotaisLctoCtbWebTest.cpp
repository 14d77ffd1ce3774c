// The totals row of the entry screen and of its managerial lines over the HTTP API: an amount column no row
// fills (a currency value where none was typed) has no total, one that a row fills totals as ever; in the
// database-paged master and in the detail summed in memory. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

constexpr const char* kTelaTotaisLctoCtb = "/api/screens/TVornDMLctoCtb";

class TotaisLctoCtbWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, TRANSCTB) VALUES "
            "(2, 1, 1, '2025-03-10', 11, 21, 10, 'LN', 1, 1), (2, 2, 1, '2025-03-11', 11, 21, 20, 'LN', 1, "
            "2)");
        con->ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (2, 1, 1, 101, 11, "
            "'2025-03-10', 6, 2), (2, 1, 1, 102, 11, '2025-03-10', 4, 2)");
        ASSERT_EQ(
            cliente_.Put("/api/selection", {{"empresa", 2}, {"inicio", "2025-03-01"}, {"fim", "2025-03-31"}})
                .status,
            200);
    }

    nlohmann::json Somas(const std::string& rota) {
        const auto r = cliente_.Get(rota);
        EXPECT_EQ(r.status, 200) << rota << ": " << r.corpo;
        return r.json["totais"].is_object() ? r.json["totais"]["somas"] : nlohmann::json::object();
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(TotaisLctoCtbWebTest, ColunaQueNenhumaLinhaPreencheNaoTemTotal) {
    const std::string detalhe = std::string(kTelaTotaisLctoCtb) + "/details/TVornDMLctoGerDebitoCloud/rows";
    struct Caso {
        const char* nome;
        bool preencher;
        nlohmann::json moedaNoBanco;
        nlohmann::json moedaDetalhe;
    };
    const Caso casos[] = {
        {"nenhuma linha com moeda", false, nullptr, nullptr},
        {"uma linha com moeda", true, "2.50", "2.50"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.preencher) {
            auto con = servidor_.Banco().Conectar();
            con->ExecuteDirect("UPDATE LCTOCTB SET VALORLCTOMOEDA = 2.5 WHERE CODIGOEMPRESA = 2 AND "
                               "CHAVELCTOCTB = 1");
            con->ExecuteDirect("UPDATE LCTOGER SET VALORLCTOGERMOEDA = 2.5 WHERE CODIGOEMPRESA = 2 AND "
                               "CHAVELCTOCTB = 1 AND CODIGOCENTROCUSTO = 101");
        }
        // The managerial lines as a screen of their own: summed in the database.
        const auto noBanco = Somas("/api/screens/TVornDMLctoGerDebitoCloud/rows?limit=10");
        EXPECT_EQ(noBanco.value("VALORLCTOGER", nlohmann::json()), "10.00") << noBanco;
        EXPECT_EQ(noBanco.value("VALORLCTOGERMOEDA", nlohmann::json()), c.moedaNoBanco) << noBanco;
        EXPECT_EQ(
            Somas(std::string(kTelaTotaisLctoCtb) + "/rows?limit=10").value("VALORLCTOCTB", nlohmann::json()),
            "30.00");
        // The master's first row is the current one: its managerial lines, summed in memory.
        const auto linhas = Somas(detalhe);
        EXPECT_EQ(linhas.value("VALORLCTOGER", nlohmann::json()), "10.00") << linhas;
        EXPECT_EQ(linhas.value("VALORLCTOGERMOEDA", nlohmann::json()), c.moedaDetalhe) << linhas;
    }
}

} // namespace
} // namespace vorn
