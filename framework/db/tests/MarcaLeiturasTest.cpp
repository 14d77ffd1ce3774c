// Which statements move a connection's read mark: everything but queries, plain INSERTs and writes of the
// connections' bookkeeping tables, whatever the letters' case and wherever an upsert's clause stands.

#include "framework/db/MarcaLeituras.h"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

// Built at namespace scope, so the table name is registered before the cases below run; those
// expecting false for this table depend on it.
const RegistrarEscritaSemMudarLeituras escritaTesteMarcaLeituras{"TESTE_CONTROLE_MARCA"};

// muda is true when ParaComando must return a non-null result, meaning that running the statement
// moves the mark.
struct CasoMarcaLeituras {
    std::string sql;
    bool muda;
};

TEST(MarcaLeiturasTest, SoOQuePodeMudarLinhasMoveAMarca) {
    // An INSERT counts as a change once it can touch existing rows, through ON CONFLICT or OR
    // REPLACE, even when the clause says DO NOTHING. Statements of other kinds, such as SAVEPOINT
    // or a WITH that ends in DELETE, count as changes too. 'OK' and the trailing O begin like ON
    // but are no upsert clause. A bookkeeping table is exempt only as the target of the write:
    // naming it in a subquery, or as the start of a longer name, does not help.
    const CasoMarcaLeituras casos[] = {
        {"SELECT 1 FROM ESTAB WHERE CODIGOESTAB = :p", false},
        {"  (select x from t) union select y from u", false},
        {"\n\tSelect * FROM LCTOCTB", false},
        {"INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) VALUES (:e, :k)", false},
        {"insert into lctoctb (codigoempresa) values (1)", false},
        {"INSERT INTO VORN_SEQUENCIA (NOME, VALOR) VALUES (:pNome, 1) ON CONFLICT (NOME) DO UPDATE SET VALOR "
         "= "
         "VALOR + 1 RETURNING VALOR",
         false},
        {"insert into vorn_sequencia (nome, valor) values ('a', 1) on conflict (nome) do nothing", false},
        {"INSERT INTO SALDOCTB (A, B) VALUES (1, 2) ON CONFLICT (A) DO UPDATE SET B = B + 2", true},
        {"insert into saldoctb (a) select 1 on conflict do nothing", true},
        {"INSERT OR REPLACE INTO T (A) VALUES (1)", true},
        {"insert or replace into t (a) values (1)", true},
        {"INSERT INTO ORIGEM (OBS) VALUES ('OK')", false},
        {"INSERT INTO T (A) VALUES (1) On Conflict (A) Do Nothing", true},
        {"UPDATE LCTOCTB SET VALORLCTOCTB = 1", true},
        {"delete from lctoctb", true},
        {"WITH x AS (SELECT 1) DELETE FROM t", true},
        {"SAVEPOINT s1", true},
        {"", false},
        {"   ", false},
        {"INSERT", false},
        {"INSERT INTO T VALUES (1) O", false},
        // A bookkeeping table's writes, by its whole name only.
        {"UPDATE TESTE_CONTROLE_MARCA SET A = 1 WHERE B = 2", false},
        {"update teste_controle_marca set a = 1", false},
        {"DELETE FROM TESTE_CONTROLE_MARCA WHERE A = 1", false},
        {"INSERT INTO TESTE_CONTROLE_MARCA (A) VALUES (1) ON CONFLICT (A) DO UPDATE SET A = 2", false},
        {"INSERT OR REPLACE INTO TESTE_CONTROLE_MARCA(A) VALUES (1)", false},
        {"UPDATE TESTE_CONTROLE_MARCA_2 SET A = 1", true},
        {"DELETE FROM T WHERE A IN (SELECT A FROM TESTE_CONTROLE_MARCA)", true},
        {"INSERT INTO T (A) SELECT A FROM TESTE_CONTROLE_MARCA ON CONFLICT DO NOTHING", true},
    };
    for (const auto& caso : casos) {
        const MarcaLeituras marca;
        EXPECT_EQ(marca.ParaComando(caso.sql) != nullptr, caso.muda) << caso.sql;
    }
}

TEST(MarcaLeiturasTest, ComandoQueMudaSegueAMarcaDaConexao) {
    MarcaLeituras marca;
    const auto comando = marca.ParaComando("UPDATE T SET A = 1");
    ASSERT_NE(comando, nullptr);
    const auto antes = marca.Valor();
    // The command and the mark share one counter, so an increment made through the command shows
    // in Valor.
    ++*comando;
    EXPECT_EQ(marca.Valor(), antes + 1);
    marca.Mudar();
    // Sharing works the other way as well: Mudar adds one, and the command obtained earlier sees
    // antes + 2.
    EXPECT_EQ(*comando, antes + 2);
}

} // namespace
} // namespace fw
