/*
 * Checks that a list of values becomes an IN condition with one named parameter per element, while
 * the values themselves go to the end of the vector later handed to the query. The generated text
 * is compared and then executed, so names and value positions have to agree.
 */
#include "framework/db/ListaParametros.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <set>

namespace fw {
namespace {

// Two lists in one statement after a value of its own: each list's names follow the values already there.
TEST(ListaParametrosTest, ListasNumaSoInstrucaoLigamCadaValor) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    con->ExecuteDirect("CREATE TABLE CONTA (CODIGOEMPRESA INTEGER NOT NULL, CONTACTB BIGINT NOT NULL, "
                       "DESCRCONTA VARCHAR(60))");
    for (const auto& [empresa, conta, descr] :
         {std::tuple{1, 1, "Caixa"}, {1, 2, "Bancos"}, {1, 5, "Clientes"}, {2, 2, "Bancos"}})
        con->ExecuteDirect("INSERT INTO CONTA VALUES (:e, :c, :d)", {empresa, conta, descr});
    std::vector<Variant> valores{Variant(1)};
    const std::set<std::int64_t> contas{1, 2, 9};
    const std::vector<std::string> nomes{"Bancos", "O'Brien; DROP TABLE CONTA"};
    const auto sql = "SELECT CONTACTB FROM CONTA WHERE CODIGOEMPRESA = :pEmpresa AND " +
                     CondicaoNaLista("CONTACTB", "pConta", contas, valores) + " AND " +
                     CondicaoNaLista("DESCRCONTA", "pNome", nomes, valores);
    // The number in a name is its value's zero-based position in valores: the company sits at 0,
    // so the accounts take 1 to 3 and the names 4 and 5.
    EXPECT_EQ(sql, "SELECT CONTACTB FROM CONTA WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB IN (:pConta1, "
                   ":pConta2, :pConta3) AND DESCRCONTA IN (:pNome4, :pNome5)");
    const auto rs = con->ExecuteQuery(sql, valores);
    // Account 9 has no row, account 1 has another description and the other Bancos belongs to
    // company 2.
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 2);
    EXPECT_EQ(valores.size(), 6u);
}

TEST(ListaParametrosTest, ListaVaziaNaoAchaNada) {
    std::vector<Variant> valores;
    // An empty list gives a condition that no row meets, and adds no value.
    EXPECT_EQ(CondicaoNaLista("CONTACTB", "pConta", std::set<std::int64_t>{}, valores), "1 = 0");
    EXPECT_TRUE(valores.empty());
}

} // namespace
} // namespace fw
