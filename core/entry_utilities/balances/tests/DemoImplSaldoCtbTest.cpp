// The demonstration's opening balances: balanced, on the first establishment, dated the day before the
// fiscal year, only for companies whose chart has every account, and the same after a second run.

#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace vorn {
namespace {

using fw::Variant;

// Companies 1 and 2 get the same setup except for one account, and the demonstration runs twice.
// All the rows expected at the end belong to company 1.
TEST(DemoImplSaldoCtbTest, SaldosBalanceadosDasEmpresasComPlano) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    auto con = banco.Conectar();
    for (int empresa : {1, 2}) {
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pEmpresa, 'Empresa')",
                           {empresa});
        // Establishment 3 goes in before 2, so the later check for 2 cannot be met by simply
        // taking the first one inserted.
        for (int estab : {3, 2})
            con->ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:pEmpresa, :pEstab)",
                               {empresa, estab});
        // The fiscal year starts on 2026-01-01, which is why the balances are expected on
        // 2025-12-31.
        con->ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC) VALUES (:pEmpresa, :pData)",
            {empresa, Variant(fw::Data(2026, 1, 1))});
    }
    // Company 2 lacks the last account.
    const char* classificacoes[] = {"1.1.1.01.001", "1.1.1.02.001", "1.1.3.01.001", "1.2.3.01.005",
                                    "2.1.1.01.001", "2.3.1.01.001", "2.3.3.01.001"};
    // Numbers run on across the companies: 101 to 107 for company 1 and 108 to 113 for company 2.
    // The classifications are what the two charts have in common.
    std::int64_t conta = 100;
    for (int empresa : {1, 2})
        for (const char* classif : classificacoes) {
            if (empresa == 2 && std::string(classif) == "2.3.3.01.001") continue;
            con->ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                               "DESCRCONTA) VALUES (:pEmpresa, :pConta, 2, :pClassif, 'Conta')",
                               {empresa, Variant(++conta), classif});
        }
    const auto demos = fw::DemosRegistradas();
    const auto demo = std::find_if(demos.begin(), demos.end(),
                                   [](const auto& d) { return d.nome == "Implantação de saldos contábeis"; });
    ASSERT_NE(demo, demos.end());
    EXPECT_EQ(demo->ordem, 210);
    std::ostringstream saida;
    // The second pass must leave the row count alone: seven rows, one for each classification, and
    // not fourteen.
    for (int vez = 0; vez < 2; ++vez)
        demo->preencher(*con, fw::OpcoesDemo{}, saida);

    auto rs = con->ExecuteQuery("SELECT CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, DATASALDO, "
                                "NATUREZASALDO, VALORSALDO FROM IMPLSALDOCTB");
    ASSERT_EQ(rs->RecordCount(), 7u);
    fw::Decimal debito, credito;
    // Nature 1 is summed as debit and any other value as credit.
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        EXPECT_EQ(rs->Valor(i, 0).AsInt(), 1);
        EXPECT_EQ(rs->Valor(i, 1).AsInt(), 2);
        EXPECT_EQ(rs->Valor(i, 2).AsInt(), 0);
        EXPECT_EQ(rs->Valor(i, 3).AsString(), "LN");
        EXPECT_EQ(rs->Valor(i, 4).AsData(), fw::Data(2025, 12, 31));
        (rs->Valor(i, 5).AsInt() == 1 ? debito : credito) += rs->Valor(i, 6).AsDecimal();
    }
    EXPECT_EQ(debito, credito);
    // The fixed total is needed besides the equality, since two sums of zero would also be equal.
    EXPECT_EQ(debito, fw::Decimal::Parse("200000.00"));
}

} // namespace
} // namespace vorn
