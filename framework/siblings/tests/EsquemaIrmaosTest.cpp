// The sibling modules' tables created from the registry, and the deletes their foreign keys refuse.

#include "framework/db/ErroBanco.h"
#include "framework/siblings/tests/BaseIrmaos.h"

#include <algorithm>

namespace fw::teste {
namespace {

// Adds nothing to the base; it gives these tests a suite name of their own.
class EsquemaIrmaosTest : public BaseIrmaos {};

// Compares each declared table with what the database reports, then applies the same schema again.
TEST_F(EsquemaIrmaosTest, TodasAsTabelasCriadasComAsColunasDeclaradas) {
    for (const auto& tabela : TabelasIrmaos()) {
        std::vector<std::string> declaradas;
        for (const auto& c : tabela.colunas)
            declaradas.push_back(c.nome);
        // Compares whole lists, so a missing, extra or reordered column fails as well as a
        // misnamed one.
        EXPECT_EQ(ColunasNoBanco(*con, tabela.nome), declaradas) << tabela.nome << " em " << NomeBancoTeste();
        EXPECT_FALSE(tabela.chavePrimaria.empty()) << tabela.nome;
    }
    // SetUp has already created the tables, so a second call has nothing to do and must log
    // nothing. The front() in the message is evaluated only on failure, when the log has an entry.
    std::vector<std::string> log;
    GarantirEsquema(*con, TabelasIrmaos(), [&](const std::string& m) { log.push_back(m); });
    EXPECT_TRUE(log.empty()) << log.front();
}

// Pairs a referenced row with an unreferenced one in each parent table, so that a refusal is shown
// to come from the reference and not from the delete itself.
TEST_F(EsquemaIrmaosTest, ChavesEstrangeirasRecusamApagarOQueEhReferenciado) {
    ExecutarSQLDireto(*con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Com filial')");
    ExecutarSQLDireto(*con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Sem filial')");
    ExecutarSQLDireto(*con,
                      "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
    ExecutarSQLDireto(*con, "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (1, 'Dólar')");
    ExecutarSQLDireto(*con, "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (2, 'Iene')");
    ExecutarSQLDireto(*con,
                      "INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (1, :pData, 5.5)",
                      {Data(2025, 1, 2)});

    struct Caso {
        const char* sql;
        bool recusado;
    };
    const Caso casos[] = {
        {"DELETE FROM EMPRESA WHERE CODIGOEMPRESA = 1", true},
        {"DELETE FROM EMPRESA WHERE CODIGOEMPRESA = 2", false},
        {"DELETE FROM MOEDA WHERE CODIGOMOEDA = 1", true},
        {"DELETE FROM MOEDA WHERE CODIGOMOEDA = 2", false},
    };
    for (const auto& c : casos) {
        // Each delete has its own transaction, because a database such as PostgreSQL rejects
        // further statements in a transaction after an error until it is undone.
        Transacao t(*con);
        try {
            EXPECT_EQ(ExecutarSQLDireto(*con, c.sql), 1) << c.sql;
            // Reached only when the delete did not throw, so a case that expected a refusal fails
            // here.
            EXPECT_FALSE(c.recusado) << c.sql;
        } catch (const std::exception& e) {
            EXPECT_TRUE(c.recusado) << c.sql << ": " << e.what();
            // The error must also be classified as 2, so a failure of another kind, such as a
            // misspelt table, does not count as the expected refusal.
            EXPECT_EQ(ErroBanco(e), 2) << c.sql << ": " << e.what();
            t.Desfazer();
        }
    }
    // Two companies and two currencies were inserted; only company 2 and currency 2, which nothing
    // refers to, are gone.
    EXPECT_EQ(Quantidade("EMPRESA"), 1);
    EXPECT_EQ(Quantidade("ESTAB"), 1);
    EXPECT_EQ(Quantidade("MOEDA"), 1);
}

} // namespace
} // namespace fw::teste
