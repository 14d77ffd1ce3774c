// A large read beside the writes of its transaction, on SQLite and, with VORN_TEST_DB, on PostgreSQL.
#include "framework/db/LeituraEmLotes.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <vector>

namespace fw {
namespace {

class LeituraEmLotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        con->ExecuteDirect(
            "CREATE TABLE ORIGEM (GRUPO INTEGER NOT NULL, CHAVE INTEGER NOT NULL, VALOR "
            "NUMERIC(18,2), NOME VARCHAR(20), CONSTRAINT PKORIGEM PRIMARY KEY (GRUPO, CHAVE))");
        con->ExecuteDirect("CREATE TABLE DESTINO (CHAVE INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2))");
    }

    void Preencher(int grupo, int linhas) {
        Transacao t(*con);
        auto ins = con->Preparar("INSERT INTO ORIGEM (GRUPO, CHAVE, VALOR, NOME) VALUES (:g, :c, :v, :n)");
        for (int i = 1; i <= linhas; ++i) {
            // Inserted backwards: the order read is the query's.
            ins->BindTodos({grupo, linhas + 1 - i, Decimal(linhas + 1 - i).Divide(Decimal(4), 2),
                            i % 3 ? Variant("n" + std::to_string(i)) : Variant()});
            ins->Executar();
        }
        t.Confirmar();
    }

    // The readers' cursors the server holds (none on SQLite).
    std::int64_t CursoresAbertos() {
        if (!banco.EhPostgres()) return 0;
        return con->ExecuteQuery("SELECT COUNT(*) FROM pg_cursors WHERE name LIKE 'vorn_leitura_%'")
            ->Valor(0, 0)
            .AsInt64();
    }

    static constexpr const char* kLeitura =
        "SELECT CHAVE, VALOR, NOME FROM ORIGEM WHERE GRUPO = :pGrupo ORDER BY CHAVE";

    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con;
};

TEST_F(LeituraEmLotesTest, LeSemPerderLinhasAoLadoDasEscritas) {
    // Fewer rows than a block, exactly blocks (the last fetch comes back empty), and blocks and a rest.
    const struct {
        int grupo;
        int linhas;
    } casos[] = {{1, 0}, {2, 3}, {3, 10}, {4, 12}};
    for (const auto& caso : casos)
        Preencher(caso.grupo, caso.linhas);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linhas);
        Transacao t(*con);
        con->ExecuteDirect("DELETE FROM DESTINO");
        auto leitura = PrepararLeituraEmLotes(*con, kLeitura, 5);
        leitura->Bind("pGrupo", caso.grupo);
        leitura->Abrir();
        auto ins = con->Preparar("INSERT INTO DESTINO (CHAVE, VALOR) VALUES (:c, :v)");
        std::vector<std::int64_t> chaves;
        while (leitura->Proximo()) {
            const auto chave = leitura->GetInt64(0);
            chaves.push_back(chave);
            EXPECT_EQ(leitura->GetDecimal(1), Decimal(chave).Divide(Decimal(4), 2));
            EXPECT_EQ(leitura->IsNull(2), (caso.linhas + 1 - chave) % 3 == 0);
            ins->BindTodos({Variant(chave), Variant(leitura->GetDecimal(1))});
            ins->Executar();
            if (chave == 1) {
                EXPECT_EQ(CursoresAbertos(), banco.EhPostgres() ? 1 : 0);
            }
        }
        EXPECT_FALSE(leitura->Proximo());
        // Read to its end, the cursor is gone.
        EXPECT_EQ(CursoresAbertos(), 0);
        std::vector<std::int64_t> esperado;
        for (int i = 1; i <= caso.linhas; ++i)
            esperado.push_back(i);
        EXPECT_EQ(chaves, esperado);
        EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM DESTINO")->Valor(0, 0).AsInt64(), caso.linhas);
        t.Confirmar();
    }
}

TEST_F(LeituraEmLotesTest, LeituraDeixadaNoMeioNaoAtrapalhaAsSeguintes) {
    Preencher(1, 12);
    {
        Transacao t(*con);
        auto leitura = PrepararLeituraEmLotes(*con, kLeitura, 5);
        leitura->Bind("pGrupo", 1);
        leitura->Abrir();
        ASSERT_TRUE(leitura->Proximo());
        ASSERT_TRUE(leitura->Proximo());
        // Opened again with other values: it starts over, and the same text can be read again at once.
        leitura->Bind("pGrupo", 1);
        leitura->Abrir();
        ASSERT_TRUE(leitura->Proximo());
        EXPECT_EQ(leitura->GetInt64(0), 1);
        leitura->Fechar();
        EXPECT_EQ(CursoresAbertos(), 0);
        EXPECT_FALSE(leitura->Proximo());
        auto outra = PrepararLeituraEmLotes(*con, kLeitura, 5);
        outra->Bind("pGrupo", 1);
        outra->Abrir();
        int linhas = 0;
        while (outra->Proximo())
            ++linhas;
        EXPECT_EQ(linhas, 12);
        t.Confirmar();
    }
    // A reader left open past its transaction's end is dropped inside the next one without spoiling it.
    auto aberta = std::make_unique<Transacao>(*con);
    auto leitura = PrepararLeituraEmLotes(*con, kLeitura, 5);
    leitura->Bind("pGrupo", 1);
    leitura->Abrir();
    ASSERT_TRUE(leitura->Proximo());
    aberta->Confirmar();
    aberta.reset();
    Transacao t(*con);
    leitura.reset();
    con->ExecuteDirect("INSERT INTO DESTINO (CHAVE, VALOR) VALUES (1, 1)");
    t.Confirmar();
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM DESTINO")->Valor(0, 0).AsInt64(), 1);
}

} // namespace
} // namespace fw
