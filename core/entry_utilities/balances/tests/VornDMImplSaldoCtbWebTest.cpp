// The opening-balance screen over the web API: typing the account by nickname, a refused negative value and
// synthetic account answered on their fields, and a saved balance with its automatic values.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

constexpr const char* kTela = "/api/screens/TVornDMImplSaldoCtb";

class ImplSaldoCtbWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* tabela : {"IMPLSALDOCTB", "PLANOESPEC", "CFGEMPRESACTB"})
            con->ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        con->ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC) VALUES (1, :pData)",
                           {fw::Variant(fw::Data(2026, 1, 1))});
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "APELIDOCONTA) VALUES (1, 1, 1, '1', 'Ativo', 'ATIVO'), "
            "(1, 10, 2, '1.1', 'Caixa', 'CAIXA')");
        ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 1}, {"estab", 1}}).status, 200);
    }

    fw::teste::RespostaWebTeste CampoDMImplSaldoCtbWeb(const std::string& campo,
                                                       const nlohmann::json& valor) {
        return cliente_.Put(fmt::format("{}/fields/{}", kTela, campo), {{"valor", valor}});
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ImplSaldoCtbWebTest, GravaPelaApi) {
    ASSERT_EQ(cliente_.Post(std::string(kTela) + "/insert").status, 200);
    for (const auto& [campo, valor] : {std::pair<std::string, nlohmann::json>{"CODIGOMOEDA", 0},
                                       {"NATUREZASALDO", 1},
                                       {"VALORSALDO", -10}}) {
        const auto r = CampoDMImplSaldoCtbWeb(campo, valor);
        ASSERT_EQ(r.status, 200) << campo << r.corpo;
    }
    // The account typed by its nickname, as the user types it.
    auto r = CampoDMImplSaldoCtbWeb("CONTACTB", "caixa");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["registro"]["CONTACTB"], 10);
    r = CampoDMImplSaldoCtbWeb("CONTACTB", "NENHUM");
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.json["field"], "CONTACTB");

    r = cliente_.Post(std::string(kTela) + "/post");
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["field"], "VALORSALDO");
    ASSERT_EQ(CampoDMImplSaldoCtbWeb("VALORSALDO", 2500.5).status, 200);
    ASSERT_EQ(CampoDMImplSaldoCtbWeb("CONTACTB", 1).status, 200);
    r = cliente_.Post(std::string(kTela) + "/post");
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["field"], "CONTACTB");
    ASSERT_EQ(CampoDMImplSaldoCtbWeb("CONTACTB", "CAIXA").status, 200);
    r = cliente_.Post(std::string(kTela) + "/post");
    ASSERT_EQ(r.status, 200) << r.corpo;

    auto rs = servidor_.Banco().Conectar()->ExecuteQuery(
        "SELECT CODIGOESTAB, TIPOLANCAMENTO, CONTACTB, DATASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, "
        "DATAHORAIMPLSALDOCTB FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt(), 1);
    EXPECT_EQ(rs->Valor(0, 1).AsString(), "LN");
    EXPECT_EQ(rs->Valor(0, 2).AsInt64(), 10);
    EXPECT_EQ(rs->Valor(0, 3).AsData(), fw::Data(2025, 12, 31));
    EXPECT_EQ(rs->Valor(0, 4).AsDecimal(), fw::Decimal::Parse("2500.50"));
    EXPECT_EQ(rs->Valor(0, 5).AsInt(), 2);
    EXPECT_FALSE(rs->Valor(0, 6).IsNull());
    EXPECT_FALSE(rs->Valor(0, 7).IsNull());
}

} // namespace
} // namespace vorn
