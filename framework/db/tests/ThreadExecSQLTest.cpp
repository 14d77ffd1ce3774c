/*
 * Runs UPDATE statements through TnThreadExecSQL and checks the outcome from the test's own
 * connection. A test starts the object, waits until it reports its end, and then reads the error
 * text and the affected rows.
 */
#include "framework/db/ThreadExecSQL.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/BancoTeste.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

class ThreadExecSQLTest : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        con->ExecuteDirect("CREATE TABLE SALDO (CONTA INTEGER NOT NULL, VALOR NUMERIC(18,2), "
                           "CONSTRAINT PKSALDO PRIMARY KEY (CONTA))");
        for (int c = 1; c <= 100; ++c)
            con->ExecuteDirect("INSERT INTO SALDO VALUES (:c, 1.25)", {c});
    }
    // Polls until the work has ended. Call it after Start: before that Terminou is false and the
    // loop would not end.
    static void EsperarFim(const TnThreadExecSQL& t) {
        while (!t.Terminou())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con;
};

TEST_F(ThreadExecSQLTest, ExecutaNumaConexaoPropriaEConfirma) {
    for (bool direto : {false, true}) {
        TnThreadExecSQL t(*con, "UPDATE SALDO SET VALOR = VALOR + :pMais WHERE CONTA <= :pAte",
                          {Decimal::Parse("0.75"), 50}, direto);
        EXPECT_FALSE(t.Terminou());
        t.Start();
        EsperarFim(t);
        EXPECT_EQ(t.LastError(), "");
        EXPECT_EQ(t.LinhasAfetadas(), 50);
    }
    TnDMSQLDataSet q(*con);
    // 100 rows of 1.25 make 125; two runs adding 0.75 to 50 rows add 75.
    EXPECT_EQ(q.PegarValorCampo("SALDO", "SUM(VALOR)").AsDecimal(), Decimal::Parse("200"));
}

TEST_F(ThreadExecSQLTest, ErroFicaEmLastErrorENadaEhGravado) {
    // Gives the same key to 100 rows, which the primary key rejects, so just the original row 1
    // remains with it.
    TnThreadExecSQL t(*con, "UPDATE SALDO SET CONTA = 1");
    t.Start();
    EsperarFim(t);
    EXPECT_FALSE(t.LastError().empty());
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarQtdRegistro("SALDO", "CONTA = 1"), 1);
}

} // namespace
} // namespace fw
