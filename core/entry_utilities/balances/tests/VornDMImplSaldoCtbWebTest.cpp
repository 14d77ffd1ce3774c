// The opening-balance screen over the web API: typing the account by nickname, a refused negative value and
// synthetic account answered on their fields, a saved balance with its automatic values, and the debit and
// credit totals of the whole filtered query.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// Debits and credits are summed apart over every row the filter lets through (not the page's), exactly,
// within the selected company; the value column has no plain sum, which would add both sides.
TEST_F(ImplSaldoCtbWebTest, TotaisDeDebitoECreditoDaConsultaInteira) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, APELIDOCONTA) "
        "VALUES (1, 11, 2, '1.2', 'Bancos', 'BANCOS'), (1, 12, 2, '1.3', 'Capital', 'CAPITAL')");
    const auto saldo = [&](int empresa, std::int64_t conta, int natureza, const char* valor) {
        con->ExecuteDirect(
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, "
            "TIPOLANCAMENTO, CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) "
            "VALUES (:pE, 1, 0, 'LN', :pC, :pD, :pN, :pV, 1)",
            {empresa, conta, fw::Variant(fw::Data(2025, 12, 31)), natureza, fw::Decimal::Parse(valor)});
    };
    // 0.10 + 0.20 is not 0.30 in binary floating point.
    saldo(1, 10, 1, "0.10");
    saldo(1, 11, 1, "0.20");
    saldo(1, 12, -1, "0.30");
    con->ExecuteDirect("DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 2");
    con->ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 10");
    con->ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
        "APELIDOCONTA) VALUES (2, 10, 2, '1.1', 'Caixa', 'CAIXA')");
    saldo(2, 10, 1, "1000.00");

    struct Caso {
        const char* consulta;
        const char* debito;
        const char* credito;
        int linhas;
    };
    const Caso casos[] = {
        {"limit=1", "0.30", "0.30", 1},
        {"limit=1&offset=2", "0.30", "0.30", 1},
        {"limit=10&order=-VALORSALDO", "0.30", "0.30", 3},
        {"limit=10&NATUREZASALDO=1", "0.30", "0.00", 2},
        {"limit=10&CONTACTB=12", "0.00", "0.30", 1},
        {"limit=10&CONTACTB=99", "0.00", "0.00", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.consulta);
        const auto r = cliente_.Get(fmt::format("{}/rows?{}", kTela, c.consulta));
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(r.json["linhas"].size(), static_cast<std::size_t>(c.linhas));
        const auto& totais = r.json["totais"];
        ASSERT_TRUE(totais.is_object()) << r.corpo;
        EXPECT_EQ(totais["natureza"]["campo"], "VALORSALDO");
        EXPECT_EQ(totais["natureza"]["debito"], c.debito);
        EXPECT_EQ(totais["natureza"]["credito"], c.credito);
        EXPECT_FALSE(totais["somas"].contains("VALORSALDO"));
        // Each account reads with its own description beside its code.
        for (const auto& linha : r.json["linhas"]) {
            const auto conta = linha["CONTACTB"].get<int>();
            EXPECT_EQ(linha["DESCRCONTA"], conta == 10   ? "Caixa"
                                           : conta == 11 ? "Bancos"
                                                         : "Capital")
                << conta;
        }
    }
}

// The grid exports the selected company's rows only, named after the screen and the company.
TEST_F(ImplSaldoCtbWebTest, ExportacaoDaEmpresaSelecionada) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                       "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) "
                       "VALUES (1, 1, 0, 'LN', 10, :pD, 1, 1500.5, 1)",
                       {fw::Variant(fw::Data(2025, 12, 31))});
    const auto csv = cliente_.Get(std::string(kTela) + "/export?formato=csv");
    ASSERT_EQ(csv.status, 200) << csv.corpo;
    EXPECT_NE(csv.corpo.find(";1500,50"), std::string::npos) << csv.corpo;
    // The header and one row.
    EXPECT_EQ(std::count(csv.corpo.begin(), csv.corpo.end(), '\n'), 2) << csv.corpo;
    const auto disposicao = csv.cabecalhos.find("Content-Disposition");
    ASSERT_NE(disposicao, csv.cabecalhos.end());
    EXPECT_NE(disposicao->second.find("empresa-1.csv"), std::string::npos) << disposicao->second;
}

} // namespace
} // namespace vorn
