// The demonstration's card platform over the sibling modules' demonstration, on SQLite and, with
// VORN_TEST_DB, PostgreSQL: every code it writes is one of the registers', the brand rule holds, no
// address is set, and a second run adds nothing.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorn {
namespace {

class EqualsDemoTest : public ::testing::Test {
protected:
    std::string Preencher(const std::string& nome = "Plataforma de cartões") {
        std::ostringstream saida;
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == nome) demo.preencher(*con, {}, saida);
        return saida.str();
    }
    std::int64_t Contar(const std::string& sql) { return con->ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
};

TEST_F(EqualsDemoTest, ACredentialedHeadOfficeWithConfigurationThatPassesTheRegistersRules) {
    EXPECT_NE(Preencher().find("credenciada com 2 adquirentes"), std::string::npos);
    EXPECT_EQ(Preencher(), "");
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM CREDENCIAMENTOEMPEQUALS WHERE CODIGOSTATUS = 1 AND CODIGOEQUALS > 0"),
        1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM BANDEIRAEQUALS"), 3);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM ADQUIRENTESEMPEQUALS A JOIN OPERADORAEQUALS O ON O.CODIGOOPERADORA = "
               "A.CODIGOOPERADORA"),
        2);
    // Every acquirer, brand (0 for all), payment form (0 for all) and accounting table is registered.
    for (const char* tabela :
         {"CFGVENDASEQUALS", "CFGRECEBIMENTOEQUALS", "CFGVENDASEQUALSDET", "CFGRECEBIMENTOEQUALSDET"}) {
        SCOPED_TRACE(tabela);
        const std::string t = tabela;
        EXPECT_EQ(
            Contar(
                "SELECT COUNT(*) FROM " + t +
                " C WHERE NOT EXISTS (SELECT 1 FROM OPERADORAEQUALS O WHERE "
                "O.CODIGOOPERADORA = C.CODIGOOPERADORA) OR (C.CODIGOBANDEIRA <> 0 AND NOT EXISTS (SELECT 1 "
                "FROM BANDEIRAEQUALS B WHERE B.CODIGOBANDEIRA = C.CODIGOBANDEIRA))"),
            0);
        // Never a brand-0 row beside single brands of the same acquirer.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM " + t + " A JOIN " + t +
                         " B ON A.CODIGOEMPRESA = B.CODIGOEMPRESA AND "
                         "A.CODIGOESTAB = B.CODIGOESTAB AND A.CODIGOOPERADORA = B.CODIGOOPERADORA WHERE "
                         "A.CODIGOBANDEIRA = 0 AND B.CODIGOBANDEIRA <> 0"),
                  0);
    }
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM CFGRECEBIMENTOEQUALSDET D WHERE NOT EXISTS (SELECT 1 FROM "
               "FORMAPAGAMENTOEQUALS F WHERE F.CODIGOPAGAMENTO = D.CODIGOPAGAMENTO) OR NOT EXISTS (SELECT 1 "
               "FROM TABELACTBFIS T WHERE T.CODIGOEMPRESA = D.CODIGOEMPRESA AND T.CODIGOTABCTBFIS = "
               "D.CODIGOTABCTBFIS)"),
        0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGANTECIPACAOEQUALS A JOIN TABELACTBFIS T ON T.CODIGOEMPRESA = "
                     "A.CODIGOEMPRESA AND T.CODIGOTABCTBFIS = A.CODIGOTABCTBFISANTE"),
              1);
}

TEST_F(EqualsDemoTest, AMonthOfCardDataForTheCredentialedHeadOfficeWithRegisteredCodes) {
    // Nothing before the establishment is credentialed.
    EXPECT_EQ(Preencher("Dados da plataforma de cartões"), "");
    Preencher();
    EXPECT_EQ(Preencher("Dados da plataforma de cartões"),
              "  Plataforma de cartões: fevereiro de 2026 com 112 vendas, 80 recebimentos e 1 antecipação\n");
    EXPECT_EQ(Preencher("Dados da plataforma de cartões"), "");
    const std::string codigosInvalidos =
        " T WHERE NOT EXISTS (SELECT 1 FROM OPERADORAEQUALS O WHERE O.CODIGOOPERADORA = T.CODIGOOPERADORA) "
        "OR "
        "NOT EXISTS (SELECT 1 FROM BANDEIRAEQUALS B WHERE B.CODIGOBANDEIRA = T.CODIGOBANDEIRA) OR NOT EXISTS "
        "(SELECT 1 FROM FORMAPAGAMENTOEQUALS F WHERE F.CODIGOPAGAMENTO = T.TIPOVENDA) OR NOT EXISTS (SELECT "
        "1 "
        "FROM CREDENCIAMENTOEMPEQUALS C WHERE C.CODIGOEMPRESA = T.CODIGOEMPRESA AND C.CODIGOESTAB = "
        "T.CODIGOESTAB AND C.CODIGOEQUALS > 0)";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDASEQUALS" + codigosInvalidos), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RECEBIMENTOEQUALS" + codigosInvalidos), 0);
    // Net is gross less the fee; amounts positive.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDASEQUALS WHERE ABS(VALORLIQUIDO - (VALORBRUTO - TAXA)) > "
                     "0.001 OR VALORBRUTO <= 0"),
              0);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM ANTECIPACAOEQUALS A JOIN CFGANTECIPACAOEQUALS C ON C.CODIGOEMPRESA = "
               "A.CODIGOEMPRESA AND C.CODIGOESTAB = A.CODIGOESTAB AND C.CODIGOOPERADORA = A.CODIGOOPERADORA"),
        1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DADOSINTEGRADOSEQUALS WHERE CODIGOSTATUS = 3"), 1);
}

} // namespace
} // namespace vorn
