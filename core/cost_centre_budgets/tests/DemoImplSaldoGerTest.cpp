// The demonstration's managerial opening balances: each split account's parts add up exactly to its
// accounting opening value, per establishment; accounts without an accounting opening row and cost centres
// that do not exist bring nothing; a second run changes nothing.

#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

TEST(DemoImplSaldoGerTest, PartesSomamOSaldoContabil) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    auto con = banco.Conectar();
    // Caixa and Veículos have accounting opening rows (Caixa on two establishments); Fornecedores has none.
    for (const auto& [conta, classif] : std::vector<std::tuple<int, const char*>>{
             {101, "1.1.1.01.001"}, {102, "1.2.3.01.005"}, {103, "2.1.1.01.001"}})
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (2, :pConta, 2, :pClassif, 'Conta')",
            {conta, classif});
    // Cost centre 1.01.001 is missing: its share of Veículos goes to the last part found.
    for (const auto& [centro, classif] : std::vector<std::tuple<int, const char*>>{
             {4, "1.01.002"}, {6, "1.02.001"}, {13, "2.01.001"}, {21, "2.03.002"}})
        con->ExecuteDirect(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
            "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (2, :pCentro, 2, :pClassif, 'Centro')",
            {centro, classif});
    for (const auto& [estab, conta, valor] : std::vector<std::tuple<int, int, const char*>>{
             {1, 101, "30000.01"}, {2, 101, "100.00"}, {1, 102, "120000.00"}})
        con->ExecuteDirect(
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
            "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (2, :pEstab, 0, 'LN', :pConta, "
            "'2025-12-31', 1, :pValor)",
            {estab, conta, Decimal::Parse(valor)});

    const auto demos = fw::DemosRegistradas();
    const auto demo = std::find_if(demos.begin(), demos.end(), [](const auto& d) {
        return d.nome == "Implantação de saldos gerenciais";
    });
    ASSERT_NE(demo, demos.end());
    std::ostringstream saida;
    for (int vez = 0; vez < 2; ++vez)
        demo->preencher(*con, fw::OpcoesDemo{}, saida);

    auto rs = con->ExecuteQuery("SELECT CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, VALORSALDOGER FROM "
                                "IMPLSALDOGER ORDER BY CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO");
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        linhas.push_back(rs->Valor(i, 0).AsString() + "/" + rs->Valor(i, 1).AsString() + "/" +
                         rs->Valor(i, 2).AsString() + ": " +
                         rs->Valor(i, 3).AsDecimal().ToStringBR(2, false));
    EXPECT_EQ(linhas,
              (std::vector<std::string>{"1/101/4: 18000,01", "1/101/6: 12000,00", "1/102/13: 36000,00",
                                        "1/102/21: 84000,00", "2/101/4: 60,00", "2/101/6: 40,00"}));
}

} // namespace
} // namespace vorn
