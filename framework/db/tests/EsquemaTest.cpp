// The declarative schema on SQLite and, with VORN_TEST_DB, on PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/IndicesRetirados.h"
#include "framework/db/RowSet.h"
#include "framework/db/TabelasOrdenadasPelaChave.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace fw {

// Declared as a module does it, at the end of a unit.
static const RegistrarTabela registroEstatico{{.nome = "esqteste_estatica",
                                               .colunas = {{.nome = "ID", .tipo = TipoColuna::Integer}},
                                               .chavePrimaria = {"ID"}}};

// These registrations run before main and concern the whole process, so the names are used by one
// test alone. The first is in lower case on purpose: the table is declared as ESQORD_TOTAIS and
// must be found all the same.
static const RegistrarOrdenadaPelaChave ordenadaTotais{"esqord_totais"};
static const RegistrarOrdenadaPelaChave ordenadaSobra{"ESQORD_SOBRA"};
static const RegistrarOrdenadaPelaChave ordenadaNova{"ESQORD_NOVA"};
// A retired index is named together with its table, here in lower case while the database holds
// both in upper case. The upgrade test expects it to be dropped.
static const RegistrarIndiceRetirado retiradoDia{"esqchave_mov", "ix_esqchave_mov_dia"};
// Retired from another table than the one holding it: it stays.
static const RegistrarIndiceRetirado retiradoOutra{"ESQCHAVE_SEM", "IX_ESQCHAVE_MOV_TOTAL"};

namespace {

using Log = std::vector<std::string>;

// Fills the fields by position. For Decimal, tamanho is the total of digits and escala the digits
// after the point, so 18 and 2 give NUMERIC(18,2). The default is SQL text, not a value: a string
// brings its own quotes, as in "'A'", and nullopt means no default.
ColunaDef Coluna(std::string nome, TipoColuna tipo, int tamanho = 0, int escala = 0, bool notNull = false,
                 std::optional<std::string> padrao = std::nullopt) {
    return {std::move(nome), tipo, tamanho, escala, notNull, std::move(padrao)};
}

// The PostgreSQL trigger: the shared function, then the trigger for one event.
std::string GatilhoSaldoPostgres(const std::string& nome, const std::string& evento) {
    // All three triggers carry the same function, so it is made with CREATE OR REPLACE and decides
    // by TG_OP what to do: an insert only adds, a delete only subtracts, an update does both.
    // Moving an entry of 10.10 from account 1 to 2 thus takes 10.10 from 1 and adds it to 2. The
    // upsert makes the SALDO row when the account has none. The trigger fires AFTER, so the NULL
    // it returns has no effect on the row.
    return "CREATE OR REPLACE FUNCTION FN_MOV_SALDO() RETURNS trigger LANGUAGE plpgsql AS $$\n"
           "BEGIN\n"
           "  IF TG_OP <> 'INSERT' THEN\n"
           "    UPDATE SALDO SET TOTAL = TOTAL - OLD.VALOR WHERE CONTA = OLD.CONTA;\n"
           "  END IF;\n"
           "  IF TG_OP <> 'DELETE' THEN\n"
           "    INSERT INTO SALDO (CONTA, TOTAL) VALUES (NEW.CONTA, NEW.VALOR)\n"
           "      ON CONFLICT (CONTA) DO UPDATE SET TOTAL = SALDO.TOTAL + EXCLUDED.TOTAL;\n"
           "  END IF;\n"
           "  RETURN NULL;\n"
           "END\n"
           "$$\n"
           "-- ;;\n"
           "CREATE TRIGGER " +
           nome + " AFTER " + evento + " ON MOV FOR EACH ROW EXECUTE FUNCTION FN_MOV_SALDO()";
}

// SQLite gets the same effect in two steps: the insert makes a zero row, or is ignored when the
// key CONTA is already there, and the update then adds the value. Without the first step an
// account's first entry would update no row and be lost from the total.
const char* const kSomaNova = "  INSERT OR IGNORE INTO SALDO (CONTA, TOTAL) VALUES (NEW.CONTA, 0);\n"
                              "  UPDATE SALDO SET TOTAL = TOTAL + NEW.VALOR WHERE CONTA = NEW.CONTA;\n";
// Runs before kSomaNova in the update trigger, with OLD.CONTA, so an entry that changes account
// leaves its former account's total.
const char* const kTiraAntiga = "  UPDATE SALDO SET TOTAL = TOTAL - OLD.VALOR WHERE CONTA = OLD.CONTA;\n";

// CONTA, MOV (entries, referencing CONTA) and SALDO (the running total per account kept by MOV's triggers).
std::vector<TabelaDef> EsquemaContas() {
    TabelaDef conta{
        .nome = "CONTA",
        .colunas = {Coluna("ID", TipoColuna::Integer), Coluna("NOME", TipoColuna::Texto, 60, 0, true)},
        .chavePrimaria = {"ID"},
        .indices = {{"IX_CONTA_NOME", {"NOME"}, true}}};
    TabelaDef mov{
        .nome = "MOV",
        .colunas = {Coluna("ID", TipoColuna::Integer), Coluna("CONTA", TipoColuna::Integer, 0, 0, true),
                    Coluna("VALOR", TipoColuna::Decimal, 18, 2, true, "0")},
        .chavePrimaria = {"ID"},
        .indices = {{"IX_MOV_CONTA", {"CONTA"}}},
        .chavesEstrangeiras = {{"FK_MOV_CONTA", {"CONTA"}, "CONTA", {"ID"}}},
        .gatilhos = {
            {"TG_MOV_INS",
             std::string("CREATE TRIGGER TG_MOV_INS AFTER INSERT ON MOV\nBEGIN\n") + kSomaNova + "END",
             GatilhoSaldoPostgres("TG_MOV_INS", "INSERT")},
            {"TG_MOV_UPD",
             std::string("CREATE TRIGGER TG_MOV_UPD AFTER UPDATE ON MOV\nBEGIN\n") + kTiraAntiga + kSomaNova +
                 "END",
             GatilhoSaldoPostgres("TG_MOV_UPD", "UPDATE")},
            {"TG_MOV_DEL",
             std::string("CREATE TRIGGER TG_MOV_DEL AFTER DELETE ON MOV\nBEGIN\n") + kTiraAntiga + "END",
             GatilhoSaldoPostgres("TG_MOV_DEL", "DELETE")},
        }};
    TabelaDef saldo{.nome = "SALDO",
                    .colunas = {Coluna("CONTA", TipoColuna::Integer),
                                Coluna("TOTAL", TipoColuna::Decimal, 18, 2, true, "0")},
                    .chavePrimaria = {"CONTA"}};
    // MOV has to stay second: the test that changes the declared triggers reaches them as
    // tabelas[1].
    return {conta, mov, saldo};
}

// Each test gets its own fixture, with a test database and a connection to it. A test declares
// tables, calls Garantir and compares the messages it returns, then looks at the database itself
// through Existe, Contar and ErroAo. An empty log is the usual proof that a second run had nothing
// to do.
class EsquemaTest : public ::testing::Test {
protected:
    // Collects the messages in the order they are reported; the tests compare the whole list, so a
    // missing, extra or reordered message fails.
    Log Garantir(const std::vector<TabelaDef>& tabelas) {
        Log log;
        GarantirEsquema(*con, tabelas, [&](const std::string& m) { log.push_back(m); });
        return log;
    }
    // ColunasNoBanco gives an empty list for a table that is not there, so no separate catalogue
    // query is needed.
    bool Existe(const std::string& tabela) { return !ColunasNoBanco(*con, tabela).empty(); }
    std::int64_t Contar(const std::string& tabela) {
        return con->ExecuteQuery("SELECT COUNT(*) FROM " + tabela)->Valor(0, 0).AsInt64();
    }
    // The kind of database error a statement raises; -1 when it succeeds.
    int ErroAo(const std::string& sql, const std::vector<Variant>& valores = {}) {
        // The numbers come from ErroBanco, and the tests see the same ones on both databases: 1
        // for a repeated primary key, 2 for a foreign key, 3 for NULL in a NOT NULL column and 4
        // for a repeat in a unique index.
        try {
            con->ExecuteDirect(sql, valores);
        } catch (const std::exception& e) {
            return ErroBanco(e);
        }
        return -1;
    }

    // The order of the two members matters: con is initialised from banco, and members are
    // destroyed in reverse, so the connection closes before its database goes away.
    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con = banco.Conectar();
};

TEST_F(EsquemaTest, CriaDoNadaComTiposQueVoltamExatos) {
    // Table and column names are given partly in lower case, while the log and the column list
    // below expect upper case: names are normalised when the table is made. One column of each
    // kind is declared so that each type makes the trip to the database and back.
    const TabelaDef lcto{
        .nome = "lctoesq",
        .colunas = {Coluna("CHAVE", TipoColuna::Bigint), Coluna("conta", TipoColuna::Integer, 0, 0, true),
                    Coluna("VALOR", TipoColuna::Decimal, 18, 2, true, "0"), Coluna("DATA", TipoColuna::Date),
                    Coluna("MOMENTO", TipoColuna::DateTime),
                    Coluna("HIST", TipoColuna::Texto, 200, 0, false, "'sem histórico'"),
                    Coluna("OBS", TipoColuna::Memo), Coluna("ANEXO", TipoColuna::Blob),
                    Coluna("ATIVO", TipoColuna::Boolean, 0, 0, true, "1"),
                    Coluna("TIPO", TipoColuna::Smallint)},
        .chavePrimaria = {"CHAVE"}};
    EXPECT_EQ(Garantir({lcto}), Log{"Tabela criada: LCTOESQ"});
    EXPECT_EQ(ColunasNoBanco(*con, "LctoEsq"),
              (std::vector<std::string>{"CHAVE", "CONTA", "VALOR", "DATA", "MOMENTO", "HIST", "OBS", "ANEXO",
                                        "ATIVO", "TIPO"}));
    EXPECT_TRUE(ColunaExisteNoBanco(*con, "lctoesq", "Momento"));
    EXPECT_FALSE(ColunaExisteNoBanco(*con, "LCTOESQ", "NADA"));

    // The values are chosen to show loss: an amount of fifteen digits, a leap day, a time with
    // seconds, and bytes that include 0 and 255, which a blob handled as a C string would cut
    // short.
    const Decimal valor = Decimal::Parse("1234567890123.45");
    const Data data(2024, 2, 29);
    const DataHora momento(Data(2024, 12, 31), 23, 59, 58);
    const Bytes anexo{0, 1, 2, 255};
    con->ExecuteDirect(
        "INSERT INTO LCTOESQ VALUES (:pChave, :pConta, :pValor, :pData, :pMomento, :pHist, :pObs, "
        ":pAnexo, :pAtivo, :pTipo)",
        {1, 7, valor, data, momento, "O'Brien", std::string(5000, 'x'), anexo, 0, 3});
    // The columns left out take their defaults: VALOR 0, ATIVO 1 and HIST 'sem histórico'. The
    // others, DATA among them, stay NULL.
    con->ExecuteDirect("INSERT INTO LCTOESQ (CHAVE, CONTA) VALUES (2, 8)");

    auto rs = con->ExecuteQuery("SELECT * FROM LCTOESQ ORDER BY CHAVE");
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->FieldByName("VALOR").AsDecimal().ToString(), "1234567890123.45");
    EXPECT_EQ(rs->FieldByName("DATA").AsData(), data);
    EXPECT_EQ(rs->FieldByName("MOMENTO").AsDataHora(), momento);
    EXPECT_EQ(rs->FieldByName("HIST").AsString(), "O'Brien");
    EXPECT_EQ(rs->FieldByName("OBS").AsString().size(), 5000u);
    EXPECT_EQ(rs->FieldByName("ANEXO").AsBlob(), anexo);
    EXPECT_EQ(rs->FieldByName("ATIVO").AsInt64(), 0);
    EXPECT_EQ(rs->FieldByName("TIPO").AsInt64(), 3);
    // Moves on to the row with CHAVE 2; the query orders by the key, so the second row is the one
    // filled by defaults.
    rs->Next();
    EXPECT_EQ(rs->FieldByName("VALOR").AsDecimal(), Decimal(0));
    EXPECT_EQ(rs->FieldByName("HIST").AsString(), "sem histórico");
    EXPECT_EQ(rs->FieldByName("ATIVO").AsInt64(), 1);
    EXPECT_TRUE(rs->FieldByName("DATA").IsNull());

    // CHAVE is not declared notNull, yet NULL must be refused with 3. SQLite alone does not refuse
    // NULL in the primary key of an ordinary table, so the schema code has to add NOT NULL to key
    // columns itself.
    EXPECT_EQ(ErroAo("INSERT INTO LCTOESQ (CHAVE) VALUES (3)"), 3) << "CONTA is NOT NULL";
    EXPECT_EQ(ErroAo("INSERT INTO LCTOESQ (CHAVE, CONTA) VALUES (NULL, 1)"), 3) << "a key column is NOT NULL";
    EXPECT_EQ(ErroAo("INSERT INTO LCTOESQ (CHAVE, CONTA) VALUES (1, 1)"), 1) << "the key is PKLCTOESQ";
}

TEST_F(EsquemaTest, AtualizacaoAdicionaColunasEMantemAsLinhas) {
    TabelaDef cliente{.nome = "CLIENTE",
                      .colunas = {Coluna("ID", TipoColuna::Integer),
                                  Coluna("NOME", TipoColuna::Texto, 60, 0, true),
                                  Coluna("LIMITE", TipoColuna::Decimal, 15, 2)},
                      .chavePrimaria = {"ID"}};
    Garantir({cliente});
    // These rows are there before the upgrade: one has a NULL limit and one a single cent, so a
    // copy that lost a NULL or a decimal place would show.
    con->ExecuteDirect("INSERT INTO CLIENTE VALUES (1, 'Ana', 10.50), (2, 'Bruno', NULL), (3, 'Caio', 0.01)");

    // The new version names a known column in another case and adds four.
    cliente.colunas[1].nome = "nome";
    cliente.colunas.push_back(Coluna("OBS", TipoColuna::Memo));
    cliente.colunas.push_back(Coluna("QTD", TipoColuna::Integer, 0, 0, true, "0"));
    cliente.colunas.push_back(Coluna("SITUACAO", TipoColuna::Texto, 1, 0, true, "'A'"));
    // NOT NULL without a default cannot be met by rows that already exist, so this column is added
    // without NOT NULL and the log says so. QTD and SITUACAO keep the constraint because their
    // defaults fill the three old rows.
    cliente.colunas.push_back(Coluna("CODEXT", TipoColuna::Integer, 0, 0, true));
    cliente.indices.push_back({"IX_CLIENTE_NOME", {"NOME"}, true});
    // The log has the columns in their declared order and then the index. "nome" appears nowhere
    // in it: another case is not another column.
    EXPECT_EQ(Garantir({cliente}),
              (Log{"Coluna adicionada: CLIENTE.OBS", "Coluna adicionada: CLIENTE.QTD",
                   "Coluna adicionada: CLIENTE.SITUACAO",
                   "Coluna adicionada sem NOT NULL (não tem valor padrão): CLIENTE.CODEXT",
                   "Índice criado: IX_CLIENTE_NOME"}));

    auto rs = con->ExecuteQuery("SELECT * FROM CLIENTE ORDER BY ID");
    ASSERT_EQ(rs->RecordCount(), 3u);
    const char* nomes[] = {"Ana", "Bruno", "Caio"};
    // An empty text stands for an expected NULL; the loop below tells them apart by the first
    // character.
    const char* limites[] = {"10.50", "", "0.01"};
    for (std::size_t i = 0; i < 3; ++i, rs->Next()) {
        EXPECT_EQ(rs->FieldByName("ID").AsInt64(), static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(rs->FieldByName("NOME").AsString(), nomes[i]);
        if (*limites[i])
            EXPECT_EQ(rs->FieldByName("LIMITE").AsDecimal().ToString(), limites[i]);
        else
            EXPECT_TRUE(rs->FieldByName("LIMITE").IsNull());
        EXPECT_TRUE(rs->FieldByName("OBS").IsNull());
        EXPECT_EQ(rs->FieldByName("QTD").AsInt64(), 0);
        EXPECT_EQ(rs->FieldByName("SITUACAO").AsString(), "A");
        EXPECT_TRUE(rs->FieldByName("CODEXT").IsNull());
    }
    // Each line tests one part of the upgrade: 3 shows that QTD got its NOT NULL and 4 that the
    // unique index on NOME is at work.
    EXPECT_EQ(ErroAo("INSERT INTO CLIENTE (ID, NOME, QTD) VALUES (4, 'Davi', NULL)"), 3);
    EXPECT_EQ(ErroAo("INSERT INTO CLIENTE (ID, NOME) VALUES (4, 'Ana')"), 4);
    EXPECT_EQ(ErroAo("INSERT INTO CLIENTE (ID, NOME) VALUES (4, 'Davi')"), -1) << "CODEXT was added nullable";

    const auto colunas = ColunasNoBanco(*con, "CLIENTE");
    // CODEXT is still declared NOT NULL and still nullable in the database. That difference is
    // neither reported again nor changed on later runs.
    EXPECT_EQ(Garantir({cliente}), Log{});
    EXPECT_EQ(ColunasNoBanco(*con, "CLIENTE"), colunas);
    // Three old rows and Davi; the two refused inserts left nothing.
    EXPECT_EQ(Contar("CLIENTE"), 4);
}

TEST_F(EsquemaTest, SegundaExecucaoNaoMudaNemRegistraNada) {
    // The messages come in phases, not table by table: first every table, then every index, then
    // every trigger, each phase in declared order.
    const Log primeira = Garantir(EsquemaContas());
    EXPECT_EQ(primeira, (Log{"Tabela criada: CONTA", "Tabela criada: MOV", "Tabela criada: SALDO",
                             "Índice criado: IX_CONTA_NOME", "Índice criado: IX_MOV_CONTA",
                             "Gatilho criado: TG_MOV_INS", "Gatilho criado: TG_MOV_UPD",
                             "Gatilho criado: TG_MOV_DEL"}));
    con->ExecuteDirect("INSERT INTO CONTA VALUES (1, 'Caixa')");
    // No row is put into SALDO by hand. The insert trigger makes it, which is why all three tables
    // are expected to hold one row.
    con->ExecuteDirect("INSERT INTO MOV VALUES (1, 1, 10.25)");

    EXPECT_EQ(Garantir(EsquemaContas()), Log{});
    for (const char* tabela : {"CONTA", "MOV", "SALDO"})
        EXPECT_EQ(Contar(tabela), 1) << tabela;
    // Recreated once, not added a second time: a new entry counts once.
    con->ExecuteDirect("INSERT INTO MOV VALUES (2, 1, 1.50)");
    // 10.25 + 1.50 = 11.75. A trigger standing twice would have counted the new entry twice and
    // given 13.25.
    EXPECT_EQ(con->ExecuteQuery("SELECT TOTAL FROM SALDO")->Valor(0, 0).AsDecimal().ToString(), "11.75");
}

// A run leaves the declared triggers standing (on PostgreSQL the same objects, not made again); one changed
// by hand since, or declared otherwise now, is made again as declared.
TEST_F(EsquemaTest, GatilhoMudadoDesdeAUltimaExecucaoEhFeitoDeNovo) {
    Garantir(EsquemaContas());
    con->ExecuteDirect("INSERT INTO CONTA VALUES (1, 'Caixa')");
    // Reads the identity of the insert trigger in PostgreSQL's catalogue. The name is in lower
    // case because PostgreSQL folds unquoted names, and the schema is part of the search because a
    // trigger of the same name may exist in another one.
    const auto oid = [&] {
        return con
            ->ExecuteQuery(
                "SELECT CAST(t.oid AS bigint) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                "WHERE t.tgname = 'tg_mov_ins' AND c.relnamespace = CAST(current_schema() AS "
                "regnamespace)")
            ->Valor(0, 0)
            .AsInt64();
    };
    const std::int64_t antes = banco.EhPostgres() ? oid() : 0;
    // The statements run by hand between two runs, for each database; an empty list means that
    // nothing was touched.
    struct Caso {
        const char* nome;
        std::vector<std::string> postgres, sqlite;
    };
    // Apart from the first, each case stops inserts from being counted: a body that does nothing,
    // a trigger that is off or gone, or one tied to updates. The cases run one after the other on
    // the same tables, and each depends on the run before having repaired the damage.
    const Caso casos[] = {
        {"nada mudou", {}, {}},
        {"função trocada",
         {"CREATE OR REPLACE FUNCTION FN_MOV_SALDO() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN "
          "NULL; "
          "END $$"},
         {"DROP TRIGGER TG_MOV_INS", "CREATE TRIGGER TG_MOV_INS AFTER INSERT ON MOV BEGIN SELECT 1; END"}},
        {"gatilho desligado", {"ALTER TABLE MOV DISABLE TRIGGER TG_MOV_INS"}, {"DROP TRIGGER TG_MOV_INS"}},
        {"gatilho feito de outro jeito",
         {"DROP TRIGGER TG_MOV_INS ON MOV",
          "CREATE TRIGGER TG_MOV_INS AFTER UPDATE ON MOV FOR EACH ROW EXECUTE FUNCTION FN_MOV_SALDO()"},
         {"DROP TRIGGER TG_MOV_INS", "CREATE TRIGGER TG_MOV_INS AFTER UPDATE ON MOV BEGIN SELECT 1; END"}},
    };
    const Decimal valor = Decimal::Parse("1.25");
    int id = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto& mexer = banco.EhPostgres() ? caso.postgres : caso.sqlite;
        for (const auto& sql : mexer)
            con->ExecuteDirect(sql);
        Garantir(EsquemaContas());
        ++id;
        // Each round adds one entry of 1.25 to account 1, so the total must be the round number
        // times 1.25: 1.25, 2.50, 3.75 and 5.00. A trigger left broken would miss its round, and
        // the sum would fall short.
        con->ExecuteDirect(fmt::format("INSERT INTO MOV VALUES ({}, 1, 1.25)", id));
        const auto total = con->ExecuteQuery("SELECT TOTAL FROM SALDO")->Valor(0, 0).AsDecimal();
        EXPECT_EQ(total, Decimal(id) * valor) << total.ToString();
        // The identity is compared only where nothing was touched. A dropped trigger that is made
        // again gets a new oid, so after the other cases a difference would be correct.
        if (banco.EhPostgres() && mexer.empty()) EXPECT_EQ(oid(), antes);
    }

    // Declared otherwise: every trigger's text gives its function a new body.
    auto tabelas = EsquemaContas();
    // The mark goes into both texts at a place that leaves them valid SQL: before RETURN NULL in
    // the function and before the last END for SQLite, which is why that search runs from the end.
    // A comment does not change what the trigger does, only its text.
    for (auto& g : tabelas[1].gatilhos) {
        g.postgres.insert(g.postgres.find("RETURN NULL;"), "-- v2\n  ");
        g.sqlite.insert(g.sqlite.rfind("END"), "  -- v2\n");
    }
    Garantir(tabelas);
    // Reads the text the database itself keeps: the function's body in PostgreSQL, the CREATE
    // statement in SQLite. The mark can be there only if the new declaration was applied.
    const auto texto =
        banco.EhPostgres()
            ? con->ExecuteQuery("SELECT prosrc FROM pg_proc WHERE proname = 'fn_mov_saldo' AND "
                                "pronamespace = CAST(current_schema() AS regnamespace)")
            : con->ExecuteQuery("SELECT sql FROM sqlite_master WHERE name = 'TG_MOV_INS'");
    EXPECT_NE(texto->Valor(0, 0).AsString().find("-- v2"), std::string::npos);
    if (banco.EhPostgres()) EXPECT_NE(oid(), antes);
    // Removing one of the four entries must leave 3 × 1.25 = 3.75, so the delete trigger works
    // after being made again.
    con->ExecuteDirect("DELETE FROM MOV WHERE ID = 1");
    const auto total = con->ExecuteQuery("SELECT TOTAL FROM SALDO")->Valor(0, 0).AsDecimal();
    EXPECT_EQ(total, Decimal(id - 1) * valor) << total.ToString();
}

// Tables made in another schema and moved into this one are this schema's, with their indexes, keys and
// triggers: a second run finds them all (PostgreSQL's reading finds a schema's relations by their
// dependency on it, which the move carries).
TEST_F(EsquemaTest, TabelasTrazidasDeOutroEsquemaSaoVistas) {
    if (!banco.EhPostgres()) GTEST_SKIP() << "SQLite has no schemas";
    // A second test database, whose schema the tables are moved from. Both schema names are asked
    // of their own connections because ALTER TABLE needs them spelled out.
    teste::BancoTeste outro;
    auto conOutro = outro.Conectar();
    GarantirEsquema(*conOutro, EsquemaContas(), {});
    const auto esquemaOutro = conOutro->ExecuteQuery("SELECT current_schema()")->Valor(0, 0).AsString();
    const auto esquema = con->ExecuteQuery("SELECT current_schema()")->Valor(0, 0).AsString();
    // SET SCHEMA takes a table's indexes, constraints and triggers along, but not the trigger
    // function, which stays in the other schema. The runs below must still report nothing.
    for (const char* tabela : {"CONTA", "MOV", "SALDO"})
        con->ExecuteDirect(fmt::format("ALTER TABLE {}.{} SET SCHEMA {}", esquemaOutro, tabela, esquema));
    EXPECT_EQ(Garantir(EsquemaContas()), Log{});
    EXPECT_EQ(Garantir(EsquemaContas()), Log{});
    // Seen from the schema they left, the tables are gone, even though the move was made through
    // the other connection.
    EXPECT_TRUE(ColunasNoBanco(*conOutro, "CONTA").empty());
}

TEST_F(EsquemaTest, TipoDiferenteSoEhRegistrado) {
    // Made by hand with a shorter NOME and without a primary key. Only the type of NOME is
    // reported: PRECO agrees with its declaration, and the missing key brings no message.
    con->ExecuteDirect("CREATE TABLE PRODUTO (ID INTEGER NOT NULL, NOME VARCHAR(10), PRECO NUMERIC(15,2))");
    const TabelaDef produto{.nome = "PRODUTO",
                            .colunas = {Coluna("ID", TipoColuna::Integer),
                                        Coluna("NOME", TipoColuna::Texto, 20),
                                        Coluna("PRECO", TipoColuna::Decimal, 15, 2)},
                            .chavePrimaria = {"ID"}};
    const Log esperado{"Tipo diferente na coluna PRODUTO.NOME: no banco VARCHAR(10), declarado VARCHAR(20) "
                       "(mantido o do banco)"};
    EXPECT_EQ(Garantir({produto}), esperado);
    // The same message comes back on each run for as long as the column and the declaration
    // differ.
    EXPECT_EQ(Garantir({produto}), esperado) << "the column was not changed";
}

TEST_F(EsquemaTest, RegistroMesclaDefinicaoMinimaComADoDono) {
    auto& registro = RegistroEsquema::Instancia();
    // The registry lives as long as the process: fresh names keep a repeated run independent.
    static int execucao = 0;
    const std::string n = std::to_string(++execucao);
    const std::string conta = "ESQTESTE_CONTA" + n, conta2 = "ESQTESTE_CONTAB" + n,
                      leitura = "ESQTESTE_LEITURA" + n;

    // The least definition is written in lower case and marked dono = false. It disagrees with the
    // owner on purpose: a shorter name, a key of one column, an index that is not unique, and a
    // column SALDO the owner does not have.
    const TabelaDef minima{.nome = "esqteste_conta" + n,
                           .colunas = {Coluna("codigo", TipoColuna::Integer),
                                       Coluna("nome", TipoColuna::Texto, 40),
                                       Coluna("saldo", TipoColuna::Decimal, 15, 2)},
                           .chavePrimaria = {"codigo"},
                           .indices = {{"ix_esqteste_nome" + n, {"nome"}}},
                           .dono = false};
    const TabelaDef dono{.nome = conta,
                         .colunas = {Coluna("CODIGO", TipoColuna::Integer, 0, 0, true),
                                     Coluna("EMPRESA", TipoColuna::Integer, 0, 0, true),
                                     Coluna("NOME", TipoColuna::Texto, 100)},
                         .chavePrimaria = {"EMPRESA", "CODIGO"},
                         .indices = {{"IX_ESQTESTE_NOME" + n, {"EMPRESA", "NOME"}, true}}};

    registro.Registrar(minima);
    // The pointer is kept to be compared with the one handed out after the merge. The search
    // ignores case and the stored name is in upper case.
    const TabelaDef* antes = registro.Achar("EsqTeste_Conta" + n);
    ASSERT_NE(antes, nullptr);
    EXPECT_EQ(antes->nome, conta);
    registro.Registrar(dono);

    // Either order gives the owner's definition completed by the least one.
    TabelaDef invertida = dono;
    invertida.nome = conta2;
    invertida.indices[0].nome = "IX_ESQTESTE_NOMEB" + n;
    TabelaDef minima2 = minima;
    minima2.nome = conta2;
    minima2.indices[0].nome = "ix_esqteste_nomeb" + n;
    registro.Registrar(invertida);
    registro.Registrar(minima2);

    for (const auto& nome : {conta, conta2}) {
        SCOPED_TRACE(nome);
        // Four columns: the owner's three in its own order, then SALDO from the least definition.
        // Where both declare a thing the owner wins, so NOME has 100 characters and not 40, and
        // the key is EMPRESA, CODIGO. The two index names differ only in case, so one index
        // remains, the owner's unique one.
        const TabelaDef* t = registro.Achar(nome);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->colunas.size(), 4u);
        const char* nomes[] = {"CODIGO", "EMPRESA", "NOME", "SALDO"};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(t->colunas[i].nome, nomes[i]);
        EXPECT_TRUE(t->colunas[0].notNull);
        EXPECT_EQ(t->colunas[2].tamanho, 100);
        EXPECT_EQ(t->colunas[3].tipo, TipoColuna::Decimal);
        EXPECT_EQ(t->chavePrimaria, (std::vector<std::string>{"EMPRESA", "CODIGO"}));
        ASSERT_EQ(t->indices.size(), 1u);
        EXPECT_TRUE(t->indices[0].unico);
        EXPECT_TRUE(t->dono);
    }
    // A pointer taken before the merge still shows the version it pointed to.
    EXPECT_EQ(antes->colunas.size(), 3u);
    EXPECT_NE(antes, registro.Achar(conta));

    // Between two least definitions the first wins; what only the second has is added.
    registro.Registrar({.nome = leitura, .colunas = {Coluna("X", TipoColuna::Texto, 10)}, .dono = false});
    registro.Registrar({.nome = leitura,
                        .colunas = {Coluna("x", TipoColuna::Texto, 20), Coluna("Y", TipoColuna::Integer)},
                        .chavePrimaria = {"Y"},
                        .dono = false});
    const TabelaDef* lida = registro.Achar(leitura);
    ASSERT_NE(lida, nullptr);
    ASSERT_EQ(lida->colunas.size(), 2u);
    // X keeps the 10 characters of the first definition instead of 20. The key comes from the
    // second, since the first declared none.
    EXPECT_EQ(lida->colunas[0].tamanho, 10);
    EXPECT_EQ(lida->chavePrimaria, std::vector<std::string>{"Y"});
    EXPECT_FALSE(lida->dono);

    EXPECT_TRUE(registro.ExisteColuna("esqteste_conta" + n, "saldo"));
    EXPECT_FALSE(registro.ExisteColuna(conta, "NADA"));
    EXPECT_FALSE(registro.ExisteColuna("ESQTESTE_NADA", "CODIGO"));
    EXPECT_NE(registro.Achar("ESQTESTE_ESTATICA"), nullptr);

    // Every registered table, as `vorn db upgrade` does.
    GarantirEsquema(*con);
    EXPECT_EQ(ColunasNoBanco(*con, conta), (std::vector<std::string>{"CODIGO", "EMPRESA", "NOME", "SALDO"}));
    EXPECT_TRUE(Existe("ESQTESTE_ESTATICA"));
    // The same CODIGO under two values of EMPRESA is accepted and a repeat of the pair is refused
    // with 1, so the table was really made with the owner's key and not with CODIGO alone.
    EXPECT_EQ(ErroAo("INSERT INTO " + conta + " (EMPRESA, CODIGO) VALUES (1, 1), (2, 1)"), -1);
    EXPECT_EQ(ErroAo("INSERT INTO " + conta + " (EMPRESA, CODIGO) VALUES (1, 1)"), 1);
}

// A module library that declares more of a table (a column, a foreign key) takes it all back when it unloads:
// a database made afterwards is what the other registrations make of the table, whatever the order.
TEST_F(EsquemaTest, RegistroRetiradoDeixaATabelaDosOutros) {
    auto& registro = RegistroEsquema::Instancia();
    static int execucao = 0;
    const std::string n = std::to_string(++execucao);
    const std::string pai = "ESQTESTE_PAIR" + n, filha = "ESQTESTE_FILHAR" + n;
    const TabelaDef dono{
        .nome = filha,
        .colunas = {Coluna("CODIGO", TipoColuna::Integer, 0, 0, true), Coluna("NOME", TipoColuna::Texto, 20)},
        .chavePrimaria = {"CODIGO"}};
    // This definition adds a column PAI and a foreign key that names only the table it refers to,
    // not the column. Both must disappear when the registration is withdrawn.
    const TabelaDef daBiblioteca{
        .nome = filha,
        .colunas = {Coluna("CODIGO", TipoColuna::Integer), Coluna("PAI", TipoColuna::Integer)},
        .chavesEstrangeiras = {{.nome = "FK_ESQTESTE_FILHAR" + n, .colunas = {"PAI"}, .tabelaRef = pai}},
        .dono = false};
    const TabelaDef tabelaPai{
        .nome = pai, .colunas = {Coluna("PAI", TipoColuna::Integer, 0, 0, true)}, .chavePrimaria = {"PAI"}};

    // Registrar returns a mark, and Retirar takes back exactly the registration that mark stands
    // for.
    const auto marcaPai = registro.Registrar(tabelaPai);
    const auto marcaDono = registro.Registrar(dono);
    const TabelaDef* soDono = registro.Achar(filha);
    ASSERT_NE(soDono, nullptr);
    {
        // RegistrarTabela withdraws its table when it is destroyed, so the closing brace of this
        // block plays the part of the library being unloaded.
        const RegistrarTabela biblioteca{daBiblioteca};
        ASSERT_EQ(registro.Achar(filha)->chavesEstrangeiras.size(), 1u);
        EXPECT_TRUE(registro.ExisteColuna(filha, "PAI"));
    }
    const TabelaDef* depois = registro.Achar(filha);
    ASSERT_NE(depois, nullptr);
    // What the library added is gone, while the owner's key and its ownership mark are as before:
    // the table is what the remaining registrations make of it.
    EXPECT_TRUE(depois->chavesEstrangeiras.empty());
    EXPECT_FALSE(registro.ExisteColuna(filha, "PAI"));
    EXPECT_EQ(depois->chavePrimaria, std::vector<std::string>{"CODIGO"});
    EXPECT_TRUE(depois->dono);
    EXPECT_EQ(soDono->colunas.size(), 2u) << "a pointer handed out before stays valid";

    // The owner withdrawn first: the least definition alone is left, and then nothing.
    const auto marcaBiblioteca = registro.Registrar(daBiblioteca);
    // Without the owner the result is no longer an owner's definition and loses NOME, which only
    // the owner declared; PAI, declared by the least definition, is still there.
    registro.Retirar(marcaDono);
    ASSERT_NE(registro.Achar(filha), nullptr);
    EXPECT_FALSE(registro.Achar(filha)->dono);
    EXPECT_TRUE(registro.ExisteColuna(filha, "PAI"));
    EXPECT_FALSE(registro.ExisteColuna(filha, "NOME"));
    registro.Retirar(marcaBiblioteca);
    registro.Retirar(marcaBiblioteca); // a second withdrawal changes nothing
    EXPECT_EQ(registro.Achar(filha), nullptr);
    // Looks at the full list as well as at Achar, since GarantirEsquema without tables works from
    // what is registered.
    const auto tabelas = registro.Tabelas();
    EXPECT_TRUE(
        std::none_of(tabelas.begin(), tabelas.end(), [&](const TabelaDef& t) { return t.nome == filha; }));

    // A database made now holds the owner's columns only.
    const auto marcaOutraVez = registro.Registrar(dono);
    GarantirEsquema(*con, {*registro.Achar(pai), *registro.Achar(filha)});
    EXPECT_EQ(ColunasNoBanco(*con, filha), (std::vector<std::string>{"CODIGO", "NOME"}));
    // The registry is shared by the whole process, so both tables are taken out again; otherwise a
    // later test that creates every registered table would get these too.
    registro.Retirar(marcaOutraVez);
    registro.Retirar(marcaPai);
}

TEST_F(EsquemaTest, ChaveEstrangeiraRecusaApagarLinhaReferenciada) {
    // Children declared before their parents: the order does not matter.
    const std::vector<TabelaDef> tabelas{
        {.nome = "ANEXO",
         .colunas = {Coluna("ID", TipoColuna::Integer), Coluna("FILHO", TipoColuna::Integer, 0, 0, true)},
         .chavePrimaria = {"ID"},
         .chavesEstrangeiras = {{"FK_ANEXO_FILHO", {"FILHO"}, "FILHO", {"ID"}, true}}},
        {.nome = "FILHO",
         .colunas = {Coluna("ID", TipoColuna::Integer), Coluna("PAI", TipoColuna::Integer, 0, 0, true)},
         .chavePrimaria = {"ID"},
         .chavesEstrangeiras = {{"FK_FILHO_PAI", {"PAI"}, "PAI", {}}}},
        {.nome = "PAI", .colunas = {Coluna("ID", TipoColuna::Integer)}, .chavePrimaria = {"ID"}},
    };
    // The tables are reported in declared order even though ANEXO comes before the table it refers
    // to. Foreign keys made together with their table have no message of their own.
    EXPECT_EQ(Garantir(tabelas), (Log{"Tabela criada: ANEXO", "Tabela criada: FILHO", "Tabela criada: PAI"}));
    con->ExecuteDirect("INSERT INTO PAI VALUES (1), (2)");
    con->ExecuteDirect("INSERT INTO FILHO VALUES (10, 1)");
    con->ExecuteDirect("INSERT INTO ANEXO VALUES (100, 10), (101, 10)");

    // Parent 1 has a child and cannot go; a child of parent 3, which does not exist, cannot come
    // in; parent 2 has no child and can be deleted.
    EXPECT_EQ(ErroAo("DELETE FROM PAI WHERE ID = 1"), 2);
    EXPECT_EQ(ErroAo("INSERT INTO FILHO VALUES (11, 3)"), 2);
    EXPECT_EQ(ErroAo("DELETE FROM PAI WHERE ID = 2"), -1);
    // FILHO 10 is referenced by two rows of ANEXO, yet its deletion is accepted and takes both
    // along, because that key cascades.
    EXPECT_EQ(ErroAo("DELETE FROM FILHO WHERE ID = 10"), -1);
    EXPECT_EQ(Contar("ANEXO"), 0) << "cascade";
    EXPECT_EQ(Garantir(tabelas), Log{});
}

TEST_F(EsquemaTest, ChaveEstrangeiraNovaEmTabelaExistenteSoNoPostgres) {
    TabelaDef pai{.nome = "PAI", .colunas = {Coluna("ID", TipoColuna::Integer)}, .chavePrimaria = {"ID"}};
    TabelaDef filho{.nome = "FILHO",
                    .colunas = {Coluna("ID", TipoColuna::Integer), Coluna("PAI", TipoColuna::Integer)},
                    .chavePrimaria = {"ID"}};
    Garantir({pai, filho});
    con->ExecuteDirect("INSERT INTO PAI VALUES (1)");
    // The child row is valid under the key to be added; PostgreSQL checks existing rows when a
    // foreign key is added.
    con->ExecuteDirect("INSERT INTO FILHO VALUES (10, 1)");

    filho.chavesEstrangeiras.push_back({"FK_FILHO_PAI", {"PAI"}, "PAI", {"ID"}});
    if (banco.EhPostgres()) {
        EXPECT_EQ(Garantir({pai, filho}), Log{"Chave estrangeira criada: FK_FILHO_PAI"});
        EXPECT_EQ(ErroAo("DELETE FROM PAI"), 2);
    } else {
        // SQLite cannot add a foreign key to an existing table.
        EXPECT_EQ(Garantir({pai, filho}), Log{});
    }
    // Holds on both databases: PostgreSQL finds the key in place, and SQLite passes over the
    // missing key without a message.
    EXPECT_EQ(Garantir({pai, filho}), Log{});
}

TEST_F(EsquemaTest, GatilhosMantemOSaldoIgualASomaDosMovimentos) {
    // The schema is applied twice before there is any data, so a trigger added a second time by
    // the second run would double the totals below.
    Garantir(EsquemaContas());
    Garantir(EsquemaContas());
    con->ExecuteDirect("INSERT INTO CONTA VALUES (1, 'Caixa'), (2, 'Banco'), (3, 'Fornecedores')");
    // Account 1 goes from 10.30 to 10.40 when entry 2 becomes 0.30, to 0.30 when entry 1 moves to
    // account 2, and to 123.75 when entry 4 arrives with 123.45. Account 2 ends with entry 1
    // alone, doubled to 20.20. Account 3 is emptied to 0 and then filled again with 0.10 and 0.20.
    const char* comandos[] = {
        "INSERT INTO MOV VALUES (1, 1, 10.10), (2, 1, 0.20), (3, 2, 99999.99), (4, 2, -5.55), (5, 3, 7.00)",
        "INSERT INTO MOV VALUES (6, 3, 0.01)",
        "UPDATE MOV SET VALOR = 0.30 WHERE ID = 2",
        "UPDATE MOV SET CONTA = 2 WHERE ID = 1",
        "UPDATE MOV SET CONTA = 1, VALOR = 123.45 WHERE ID = 4",
        "UPDATE MOV SET VALOR = VALOR * 2 WHERE CONTA = 2",
        "DELETE FROM MOV WHERE ID = 3",
        "DELETE FROM MOV WHERE CONTA = 3",
        "INSERT INTO MOV VALUES (7, 3, 0.10), (8, 3, 0.20)",
    };
    for (const char* sql : comandos)
        con->ExecuteDirect(sql);

    auto rs =
        con->ExecuteQuery("SELECT S.CONTA, S.TOTAL, (SELECT SUM(M.VALOR) FROM MOV M WHERE M.CONTA = S.CONTA) "
                          "AS SOMA FROM SALDO S ORDER BY S.CONTA");
    ASSERT_EQ(rs->RecordCount(), 3u);
    const char* esperado[] = {"123.75", "20.20", "0.30"};
    for (std::size_t i = 0; i < 3; ++i, rs->Next()) {
        // SUM over no rows is NULL, not 0, and has to be made comparable to a total of zero.
        const Decimal soma =
            rs->FieldByName("SOMA").IsNull() ? Decimal(0) : rs->FieldByName("SOMA").AsDecimal();
        EXPECT_EQ(rs->FieldByName("TOTAL").AsDecimal(), soma) << "conta " << i + 1;
        // The comparison with the sum shows that the triggers and the entries agree; the fixed
        // amounts also catch an error that would change both alike.
        EXPECT_EQ(rs->FieldByName("TOTAL").AsDecimal(), Decimal::Parse(esperado[i])) << "conta " << i + 1;
    }
}

// A table stored by its key: created so, an old one stored by rowid rebuilt so at upgrade with its rows, its
// indexes and its triggers (the declared ones and one of the database's own), and one holding a column not
// declared left as it is. PostgreSQL has no such storage: nothing changes there.
TEST_F(EsquemaTest, TabelaOrdenadaPelaChaveCriadaOuReconstruidaComAsLinhas) {
    // The declared trigger deletes a row whose TOTAL is updated to 0. Its PostgreSQL text is
    // empty, and no trigger is reported there.
    TabelaDef totais{
        .nome = "ESQORD_TOTAIS",
        .colunas = {Coluna("CONTA", TipoColuna::Integer),
                    Coluna("TOTAL", TipoColuna::Decimal, 18, 2, true, "0"), Coluna("DIA", TipoColuna::Date)},
        .chavePrimaria = {"CONTA"},
        .indices = {{"IX_ESQORD_TOTAIS_DIA", {"DIA"}}},
        .gatilhos = {{"TG_ESQORD_TOTAIS_ZERO",
                      "CREATE TRIGGER TG_ESQORD_TOTAIS_ZERO AFTER UPDATE OF TOTAL ON ESQORD_TOTAIS "
                      "WHEN NEW.TOTAL = 0\nBEGIN\n  DELETE FROM ESQORD_TOTAIS WHERE CONTA = "
                      "NEW.CONTA;\nEND",
                      ""}}};
    // As an older version made them: stored by rowid, one with a column added since by hand.
    con->ExecuteDirect(
        "CREATE TABLE ESQORD_TOTAIS (CONTA INTEGER NOT NULL, TOTAL NUMERIC(18,2) DEFAULT 0 NOT "
        "NULL, DIA DATE, CONSTRAINT PKESQORD_TOTAIS PRIMARY KEY (CONTA))");
    con->ExecuteDirect("CREATE INDEX IX_ESQORD_TOTAIS_DIA ON ESQORD_TOTAIS (DIA)");
    // The rows go in out of key order and one has no date, so the comparison after the rebuild
    // covers both order and NULL.
    con->ExecuteDirect(
        "INSERT INTO ESQORD_TOTAIS VALUES (3, 1.50, '2026-03-01'), (1, 2.25, '2026-01-01'), (2, "
        "0.75, NULL)");
    con->ExecuteDirect("CREATE TABLE ESQORD_SOBRA (CONTA INTEGER NOT NULL, TOTAL NUMERIC(18,2) DEFAULT 0 NOT "
                       "NULL, DIA DATE, EXTRA INTEGER, CONSTRAINT PKESQORD_SOBRA PRIMARY KEY (CONTA))");
    con->ExecuteDirect("INSERT INTO ESQORD_SOBRA (CONTA, TOTAL, EXTRA) VALUES (1, 1, 7)");
    if (!banco.EhPostgres())
        con->ExecuteDirect("CREATE TRIGGER TG_ESQORD_PROPRIO AFTER DELETE ON ESQORD_TOTAIS BEGIN INSERT INTO "
                           "ESQORD_TOTAIS (CONTA, TOTAL) VALUES (OLD.CONTA + 100, OLD.TOTAL); END");
    // The copies drop the index and the trigger because those carry fixed names and belong to
    // ESQORD_TOTAIS.
    auto sobra = totais;
    sobra.nome = "ESQORD_SOBRA";
    sobra.indices.clear();
    sobra.gatilhos.clear();
    auto nova = sobra;
    nova.nome = "ESQORD_NOVA";
    const auto ordenada = [&](const std::string& tabela) {
        return con->ExecuteQuery("SELECT wr FROM pragma_table_list WHERE name = :t", {tabela})
                   ->Valor(0, 0)
                   .AsInt64() != 0;
    };

    const Log log = Garantir({totais, sobra, nova});
    if (banco.EhPostgres()) {
        EXPECT_EQ(log, Log{"Tabela criada: ESQORD_NOVA"});
        return;
    }
    // New tables come first, then the rebuilds, and the triggers last. The trigger made by hand is
    // not mentioned, although it has to survive the rebuild.
    EXPECT_EQ(log, (Log{"Tabela criada: ESQORD_NOVA", "Tabela ordenada pela chave: ESQORD_TOTAIS",
                        "Tabela ESQORD_SOBRA não foi ordenada pela chave: a coluna EXTRA não está declarada",
                        "Gatilho criado: TG_ESQORD_TOTAIS_ZERO"}));
    EXPECT_TRUE(ordenada("ESQORD_TOTAIS"));
    EXPECT_TRUE(ordenada("ESQORD_NOVA"));
    EXPECT_FALSE(ordenada("ESQORD_SOBRA"));
    // The undeclared column is the reason this table was left alone: a rebuild from the
    // declaration would have had no place for the 7.
    EXPECT_EQ(con->ExecuteQuery("SELECT EXTRA FROM ESQORD_SOBRA")->Valor(0, 0).AsInt64(), 7);
    auto rs = con->ExecuteQuery("SELECT CONTA, TOTAL, DIA FROM ESQORD_TOTAIS ORDER BY CONTA");
    ASSERT_EQ(rs->RecordCount(), 3u);
    EXPECT_EQ(rs->Valor(0, 1).AsDecimal().ToString(), "2.25");
    EXPECT_EQ(rs->Valor(0, 2).AsData(), Data(2026, 1, 1));
    EXPECT_TRUE(rs->Valor(1, 2).IsNull());
    EXPECT_EQ(rs->Valor(2, 1).AsDecimal().ToString(), "1.50");
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_ESQORD_TOTAIS_DIA'")
                  ->Valor(0, 0)
                  .AsInt64(),
              1);
    // The key still refuses a repeat; the declared trigger and the database's own one both still fire.
    EXPECT_EQ(ErroAo("INSERT INTO ESQORD_TOTAIS (CONTA, TOTAL) VALUES (1, 5)"), 1);
    // One update sets off both triggers: TOTAL 0 makes the declared one delete account 2, and that
    // delete makes the database's own one insert account 102. The table therefore still has three
    // rows: 1, 3 and 102. With the second trigger lost there would be two.
    con->ExecuteDirect("UPDATE ESQORD_TOTAIS SET TOTAL = 0 WHERE CONTA = 2");
    auto restantes = con->ExecuteQuery("SELECT CONTA FROM ESQORD_TOTAIS ORDER BY CONTA");
    ASSERT_EQ(restantes->RecordCount(), 3u);
    EXPECT_EQ(restantes->Valor(1, 0).AsInt64(), 3);
    EXPECT_EQ(restantes->Valor(2, 0).AsInt64(), 102);
    // The rebuilt table and the new one are left in peace, while the table that could not be
    // rebuilt is reported on each run.
    EXPECT_EQ(Garantir({totais, sobra, nova}),
              Log{"Tabela ESQORD_SOBRA não foi ordenada pela chave: a coluna EXTRA não está declarada"});
}

// A declared key that differs from the database's: the table takes it with every row (PostgreSQL swaps the
// constraint, SQLite rebuilds the table), a retired index goes from its table only, and an index nobody
// declared stays. A table without a key in the database keeps its rows unkeyed.
TEST_F(EsquemaTest, ChaveMudadaEIndiceRetiradoNaAtualizacao) {
    const auto colunas =
        std::vector<ColunaDef>{Coluna("CONTA", TipoColuna::Integer), Coluna("DIA", TipoColuna::Date),
                               Coluna("TOTAL", TipoColuna::Decimal, 18, 2)};
    // As an older version made them: keyed by account first, with an index on the day.
    con->ExecuteDirect("CREATE TABLE ESQCHAVE_MOV (CONTA INTEGER NOT NULL, DIA DATE NOT NULL, TOTAL "
                       "NUMERIC(18,2), CONSTRAINT PKESQCHAVE_MOV PRIMARY KEY (CONTA, DIA))");
    con->ExecuteDirect("CREATE INDEX IX_ESQCHAVE_MOV_DIA ON ESQCHAVE_MOV (DIA)");
    con->ExecuteDirect("CREATE INDEX IX_ESQCHAVE_MOV_TOTAL ON ESQCHAVE_MOV (TOTAL)");
    // A table without a key, with an index nobody declared.
    con->ExecuteDirect("CREATE TABLE ESQCHAVE_SEM (CONTA INTEGER, DIA DATE, TOTAL NUMERIC(18,2))");
    con->ExecuteDirect("CREATE INDEX IX_ESQCHAVE_OUTRA_DIA ON ESQCHAVE_SEM (DIA)");
    // The same three rows go into both tables. They are unique whichever way the key is ordered,
    // and one has a NULL total that must still be NULL after the change.
    const char* linhas = "(2, '2026-01-05', 1.25), (1, '2026-01-05', 3.50), (1, '2026-01-02', NULL)";
    for (const char* t : {"ESQCHAVE_MOV", "ESQCHAVE_SEM"})
        con->ExecuteDirect(fmt::format("INSERT INTO {} VALUES {}", t, linhas));
    // The same two columns as the key in the database, in the other order. No index is declared,
    // so what happens to the existing ones depends only on the retired list.
    const TabelaDef mov{.nome = "ESQCHAVE_MOV", .colunas = colunas, .chavePrimaria = {"DIA", "CONTA"}};
    auto sem = mov;
    sem.nome = "ESQCHAVE_SEM";
    // Lists a table's indexes without the one behind the primary key: PostgreSQL's is left out by
    // its name beginning with pk, SQLite's because an automatic index has no SQL text. Names are
    // put in upper case so that both databases give the same list.
    const auto indices = [&](const std::string& tabela) {
        const auto rs = con->ExecuteQuery(
            banco.EhPostgres()
                ? "SELECT upper(indexname) FROM pg_indexes WHERE schemaname = current_schema() "
                  "AND lower(tablename) = lower(:t) AND indexname NOT LIKE 'pk%' ORDER BY 1"
                : "SELECT upper(name) FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) "
                  "= lower(:t) AND sql IS NOT NULL ORDER BY 1",
            {tabela});
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    };
    // Turns each row into one line, with "-" for NULL, for example "1 2026-01-02 -". Ordering by
    // account and day makes the lists comparable however the table is stored.
    const auto todas = [&](const std::string& tabela) {
        const auto rs = con->ExecuteQuery("SELECT CONTA, DIA, TOTAL FROM " + tabela + " ORDER BY CONTA, DIA");
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {} {}", rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsData().ToISO(),
                                    rs->Valor(i, 2).IsNull() ? "-" : rs->Valor(i, 2).AsDecimal().ToString()));
        return r;
    };
    // Taken from one table but used for both below, since both were filled with the same rows.
    const auto antes = todas("ESQCHAVE_MOV");

    // The retired index is dropped before the key is changed. ESQCHAVE_SEM gives no message: it
    // has no key in the database, and its declared key is not added.
    EXPECT_EQ(Garantir({mov, sem}), (Log{"Índice removido: IX_ESQCHAVE_MOV_DIA",
                                         "Chave primária alterada: ESQCHAVE_MOV (DIA, CONTA)"}));
    EXPECT_EQ(todas("ESQCHAVE_MOV"), antes);
    EXPECT_EQ(todas("ESQCHAVE_SEM"), antes);
    // The index on TOTAL is on the retired list, but under the other table's name, so it stays. On
    // SQLite it also has to come through the rebuild of the table.
    EXPECT_EQ(indices("ESQCHAVE_MOV"), std::vector<std::string>{"IX_ESQCHAVE_MOV_TOTAL"});
    EXPECT_EQ(indices("ESQCHAVE_SEM"), std::vector<std::string>{"IX_ESQCHAVE_OUTRA_DIA"});
    // The new key, and the old one no longer: an account may now hold two rows of a day only once.
    EXPECT_EQ(ErroAo("INSERT INTO ESQCHAVE_MOV VALUES (2, '2026-01-05', 9)"), 1);
    con->ExecuteDirect("INSERT INTO ESQCHAVE_MOV VALUES (2, '2026-01-06', 9)");
    // Asks the catalogue for the first column of the key: indkey[0] in PostgreSQL, pk = 1 in
    // SQLite. The set of columns did not change, so only their order shows that the new key is in
    // place.
    const auto plano = con->ExecuteQuery(
        banco.EhPostgres() ? "SELECT a.attname::text FROM pg_index i JOIN pg_attribute a ON "
                             "a.attrelid = i.indrelid AND a.attnum = i.indkey[0] WHERE "
                             "i.indisprimary AND i.indrelid = 'esqchave_mov'::regclass"
                           : "SELECT name FROM pragma_table_info('ESQCHAVE_MOV') WHERE pk = 1");
    // PostgreSQL returns the name as "dia", so it is put in upper case before the comparison.
    EXPECT_EQ(MaiusculasAscii(plano->Valor(0, 0).AsString()), "DIA");
    EXPECT_EQ(Garantir({mov, sem}), Log{});
}

// A partial index holds only the rows its condition takes: a unique one refuses repeats among them alone.
TEST_F(EsquemaTest, IndiceParcialSoComAsLinhasDaCondicao) {
    const TabelaDef t{
        .nome = "ESQPARCIAL",
        .colunas = {Coluna("ID", TipoColuna::Integer), Coluna("CODIGO", TipoColuna::Integer),
                    Coluna("MOEDA", TipoColuna::Integer)},
        .chavePrimaria = {"ID"},
        .indices = {
            {.nome = "IX_ESQPARCIAL_CODIGO", .colunas = {"CODIGO"}, .unico = true, .onde = "MOEDA <> 0"}}};
    Garantir({t});
    struct Caso {
        int id, codigo, moeda;
        int erro; // -1: accepted
    };
    // Rows 1 and 2 repeat code 5 but have MOEDA 0 and stay outside the index. Row 3 is the first
    // with code 5 inside it, so row 4 is refused with 4, the number of a unique index. Row 5 has
    // another code and is accepted, even though it has the same MOEDA as the refused row.
    for (const Caso& c :
         {Caso{1, 5, 0, -1}, Caso{2, 5, 0, -1}, Caso{3, 5, 2, -1}, Caso{4, 5, 3, 4}, Caso{5, 6, 3, -1}})
        EXPECT_EQ(ErroAo("INSERT INTO ESQPARCIAL (ID, CODIGO, MOEDA) VALUES (:i, :c, :m)",
                         {c.id, c.codigo, c.moeda}),
                  c.erro)
            << c.id;
    EXPECT_EQ(Contar("ESQPARCIAL"), 4);
    // A second run finds it there.
    EXPECT_EQ(Garantir({t}), Log{});
}

TEST_F(EsquemaTest, NomesHostisSaoRecusadosAntesDeTocarNoBanco) {
    // Y is the table the hostile names try to drop; its single row is counted at the end.
    con->ExecuteDirect("CREATE TABLE Y (ID INTEGER)");
    con->ExecuteDirect("INSERT INTO Y VALUES (1)");
    // Each attempt starts from a fresh copy with plain names everywhere, so the one name changed
    // is what gets it refused.
    const auto valida = [] {
        return TabelaDef{.nome = "T",
                         .colunas = {Coluna("ID", TipoColuna::Integer), Coluna("C", TipoColuna::Integer)},
                         .chavePrimaria = {"ID"},
                         .indices = {{"IX_T", {"C"}}},
                         .chavesEstrangeiras = {{"FK_T", {"C"}, "Y", {"ID"}}},
                         .gatilhos = {{"TG_T", "", ""}}};
    };
    // Each entry writes the name into one place of the definition. With ten names for each of the
    // nine places, 90 definitions are tried; a new kind of name in TabelaDef needs an entry here.
    const std::vector<std::pair<const char*, std::function<void(TabelaDef&, const std::string&)>>> lugares{
        {"tabela", [](TabelaDef& t, const std::string& n) { t.nome = n; }},
        {"coluna", [](TabelaDef& t, const std::string& n) { t.colunas[1].nome = n; }},
        {"chave", [](TabelaDef& t, const std::string& n) { t.chavePrimaria[0] = n; }},
        {"índice", [](TabelaDef& t, const std::string& n) { t.indices[0].nome = n; }},
        {"coluna do índice", [](TabelaDef& t, const std::string& n) { t.indices[0].colunas[0] = n; }},
        {"chave estrangeira", [](TabelaDef& t, const std::string& n) { t.chavesEstrangeiras[0].nome = n; }},
        {"tabela referida",
         [](TabelaDef& t, const std::string& n) { t.chavesEstrangeiras[0].tabelaRef = n; }},
        {"coluna referida",
         [](TabelaDef& t, const std::string& n) { t.chavesEstrangeiras[0].colunasRef[0] = n; }},
        {"gatilho", [](TabelaDef& t, const std::string& n) { t.gatilhos[0].nome = n; }},
    };
    // One sample for each way out of a plain name: a second statement, a space, a digit in front,
    // three styles of quoting, a qualified name, the empty name and both comment openings.
    const char* hostis[] = {"X; DROP TABLE Y", "A B", "1A", "\"Q\"", "`Q`", "[Q]", "A.B", "", "C--", "C/*"};
    for (const auto& [lugar, mudar] : lugares) {
        for (const char* nome : hostis) {
            TabelaDef t = valida();
            mudar(t, nome);
            EXPECT_THROW(Garantir({t}), EEsquemaInvalido) << lugar << ": " << nome;
        }
    }
    EXPECT_FALSE(Existe("T"));
    EXPECT_EQ(Contar("Y"), 1);
    // A refusal must not leave a transaction open on the connection, or later statements would run
    // inside it.
    EXPECT_FALSE(con->InTransaction());

    // The reading functions answer a bad name with "not found" instead of throwing. That includes
    // main.Y, which SQLite itself would accept as a qualified name for the existing table.
    EXPECT_TRUE(ColunasNoBanco(*con, "Y; DROP TABLE Y").empty());
    EXPECT_TRUE(ColunasNoBanco(*con, "main.Y").empty());
    EXPECT_FALSE(ColunaExisteNoBanco(*con, "Y", "ID; DROP TABLE Y"));
    EXPECT_TRUE(ColunaExisteNoBanco(*con, "y", "id"));
    EXPECT_EQ(Contar("Y"), 1);
}

TEST_F(EsquemaTest, ValorPadraoSoAceitaLiterais) {
    struct Caso {
        TipoColuna tipo;
        int tamanho;
        const char* padrao;
    };
    // The position in this list becomes the column name, C0 to C8, and the checks below refer to
    // it; a case put in the middle shifts them. 'a;--b' is accepted because the semicolon and the
    // dashes are inside the quotes.
    const Caso aceitos[] = {
        {TipoColuna::Integer, 0, "0"},
        {TipoColuna::Decimal, 15, "-12.50"},
        {TipoColuna::Texto, 10, "'N'"},
        {TipoColuna::Texto, 10, "'O''Brien'"},
        {TipoColuna::Texto, 10, "''"},
        {TipoColuna::Texto, 10, "'a;--b'"},
        {TipoColuna::Integer, 0, "NULL"},
        {TipoColuna::Date, 0, "current_date"},
        {TipoColuna::DateTime, 0, "CURRENT_TIMESTAMP"},
    };
    TabelaDef t{.nome = "PADROES", .colunas = {Coluna("ID", TipoColuna::Integer)}, .chavePrimaria = {"ID"}};
    // Only the Decimal case gets a scale, 2, so -12.50 keeps both of its decimal places.
    for (std::size_t i = 0; i < std::size(aceitos); ++i)
        t.colunas.push_back(Coluna("C" + std::to_string(i), aceitos[i].tipo, aceitos[i].tamanho,
                                   aceitos[i].tipo == TipoColuna::Decimal ? 2 : 0, false, aceitos[i].padrao));
    Garantir({t});
    con->ExecuteDirect("INSERT INTO PADROES (ID) VALUES (1)");
    auto rs = con->ExecuteQuery("SELECT * FROM PADROES");
    EXPECT_EQ(rs->FieldByName("C1").AsDecimal().ToString(), "-12.50");
    // The doubled quote in the declaration is SQL escaping; the stored value has a single one.
    EXPECT_EQ(rs->FieldByName("C3").AsString(), "O'Brien");
    EXPECT_EQ(rs->FieldByName("C5").AsString(), "a;--b");
    EXPECT_TRUE(rs->FieldByName("C6").IsNull());
    EXPECT_FALSE(rs->FieldByName("C7").IsNull());

    // The refused texts are second statements, quotes that do not pair, calls and expressions,
    // incomplete numbers, and a keyword outside the accepted ones. Even a space before a valid 0
    // is refused, so the text has to match as a whole.
    const char* recusados[] = {"0; DROP TABLE PADROES",
                               "'a'b'",
                               "'abc",
                               "abc'",
                               "1e5",
                               "NOW()",
                               "(SELECT 1)",
                               "1 + 1",
                               "'x' || 'y'",
                               " 0",
                               "--",
                               "N'a'",
                               "-",
                               "1.",
                               ".5",
                               "CURRENT_USER"};
    for (const char* padrao : recusados) {
        TabelaDef r{.nome = "RECUSA",
                    .colunas = {Coluna("ID", TipoColuna::Integer),
                                Coluna("VALOR", TipoColuna::Texto, 10, 0, false, std::string(padrao))}};
        try {
            Garantir({r});
            ADD_FAILURE() << "accepted " << padrao;
        } catch (const EEsquemaInvalido& e) {
            // The message has to name the table and the column, so that the faulty declaration can
            // be found.
            EXPECT_NE(std::string(e.what()).find("RECUSA.VALOR"), std::string::npos) << e.what();
        }
    }
    // A NUL inside the literal must not be cut off by the C string above.
    TabelaDef nul{.nome = "RECUSA",
                  .colunas = {Coluna("V", TipoColuna::Texto, 10, 0, false, std::string("'a\0b'", 5))}};
    // The length 5 given above counts the two quotes, a, the NUL and b; without it the string
    // would end at the NUL and be tested only as an unclosed literal.
    EXPECT_THROW(Garantir({nul}), EEsquemaInvalido);
    EXPECT_FALSE(Existe("RECUSA"));
    // The first refused default would have dropped this table, so its row shows that the text
    // never ran.
    EXPECT_EQ(Contar("PADROES"), 1);

    // A text needs a length, a decimal needs a precision, and the scale cannot be greater than the
    // precision, as 6 is over 5 in the last case.
    const TabelaDef tamanhos[] = {
        {.nome = "RECUSA", .colunas = {Coluna("V", TipoColuna::Texto, 0)}},
        {.nome = "RECUSA", .colunas = {Coluna("V", TipoColuna::Decimal, 0, 0)}},
        {.nome = "RECUSA", .colunas = {Coluna("V", TipoColuna::Decimal, 5, 6)}},
    };
    for (const auto& r : tamanhos)
        EXPECT_THROW(Garantir({r}), EEsquemaInvalido);
}

TEST_F(EsquemaTest, FalhaNoMeioNaoDeixaNadaFeito) {
    const TabelaDef existente{
        .nome = "EXISTENTE", .colunas = {Coluna("ID", TipoColuna::Integer)}, .chavePrimaria = {"ID"}};
    Garantir({existente});
    con->ExecuteDirect("INSERT INTO EXISTENTE VALUES (1)");

    // Adds a column to a table that already holds a row, so each failing run includes a change to
    // existing data besides the new tables.
    TabelaDef ampliada = existente;
    ampliada.colunas.push_back(Coluna("NOVA", TipoColuna::Integer, 0, 0, true, "5"));
    const TabelaDef a{.nome = "A", .colunas = {Coluna("ID", TipoColuna::Integer)}, .chavePrimaria = {"ID"}};
    const TabelaDef b{.nome = "B", .colunas = {Coluna("ID", TipoColuna::Integer)}, .chavePrimaria = {"ID"}};
    const TabelaDef boa{.nome = "C", .colunas = {Coluna("ID", TipoColuna::Integer)}, .chavePrimaria = {"ID"}};

    // doBanco says where the refusal must come from: false for EEsquemaInvalido, raised by the
    // checks on the declaration, true for EBancoDados, raised by a statement that was run.
    struct Caso {
        const char* descricao;
        std::function<void(TabelaDef&)> estragar;
        bool doBanco; // refused by the database rather than before it
    };
    // NADA is a well-formed name, so the checks on names let it pass and only the database can
    // tell that no such column exists.
    const Caso casos[] = {
        {"invalid default", [](TabelaDef& c) { c.colunas[0].padrao = "1; DELETE FROM EXISTENTE"; }, false},
        {"index on a missing column",
         [](TabelaDef& c) {
             c.indices.push_back({"IX_C", {"NADA"}});
         },
         true},
        {"key on a missing column", [](TabelaDef& c) { c.chavePrimaria = {"NADA"}; }, true},
        {"broken trigger",
         [](TabelaDef& c) {
             c.gatilhos.push_back({"TG_C", "CREATE TRIGGER TG_C NADA", "CREATE TRIGGER TG_C NADA"});
         },
         true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TabelaDef c = boa;
        caso.estragar(c);
        try {
            // The spoiled table comes last, after one table to be extended and two sound ones, so
            // a run that kept its work up to the failure would leave A, B or the column NOVA
            // behind.
            Garantir({ampliada, a, b, c});
            ADD_FAILURE() << "accepted";
        } catch (const EEsquemaInvalido&) {
            EXPECT_FALSE(caso.doBanco);
        } catch (const EBancoDados&) {
            EXPECT_TRUE(caso.doBanco);
        }
        EXPECT_FALSE(con->InTransaction());
        for (const char* tabela : {"A", "B", "C"})
            EXPECT_FALSE(Existe(tabela)) << tabela;
        // The added column must be gone as well as the new tables: the whole run is undone, not
        // only the table that failed.
        EXPECT_EQ(ColunasNoBanco(*con, "EXISTENTE"), std::vector<std::string>{"ID"});
        EXPECT_EQ(Contar("EXISTENTE"), 1);
    }
    // Four messages: the column NOVA and the tables A, B and C. The same definitions go through
    // once the spoiled one is replaced.
    EXPECT_EQ(Garantir({ampliada, a, b, boa}).size(), 4u) << "the connection is still usable";
    // The row from before the upgrade takes the default of the new NOT NULL column.
    EXPECT_EQ(con->ExecuteQuery("SELECT NOVA FROM EXISTENTE")->Valor(0, 0).AsInt64(), 5);
}

// The column lists are read from the catalogue once per connection and read again after any schema change
// of the process, whichever connection ran it, or a rollback that may have undone one.
TEST_F(EsquemaTest, ColunasGuardadasSeguemAsMudancasDeEsquema) {
    // A second connection to the same database. It makes some of the changes, while the lists are
    // always read through con.
    auto outra = banco.Conectar();
    struct Caso {
        const char* nome;
        std::function<void()> mudar;
        std::vector<std::string> esperado;
    };
    // The cases build on each other, so their order counts: C is added to a table that already has
    // B, and the recreated table must show D alone. An empty list is expected once the table is
    // dropped.
    const std::vector<Caso> casos = {
        {"coluna acrescentada pela mesma conexão",
         [&] { con->ExecuteDirect("ALTER TABLE CACHECOL ADD COLUMN B INTEGER"); },
         {"A", "B"}},
        {"coluna acrescentada por outra conexão",
         [&] { outra->ExecuteDirect("ALTER TABLE CACHECOL ADD COLUMN C INTEGER"); },
         {"A", "B", "C"}},
        {"tabela recriada por outra conexão",
         [&] {
             outra->ExecuteDirect("DROP TABLE CACHECOL");
             outra->ExecuteDirect("CREATE TABLE CACHECOL (D INTEGER)");
         },
         {"D"}},
        {"tabela excluída", [&] { con->ExecuteDirect("DROP TABLE CACHECOL"); }, {}},
    };
    con->ExecuteDirect("CREATE TABLE CACHECOL (A INTEGER)");
    // This first reading matters: it gives con a stored list that the changes below must make out
    // of date.
    EXPECT_EQ(ColunasNoBanco(*con, "cachecol"), std::vector<std::string>{"A"});
    for (const auto& c : casos) {
        c.mudar();
        EXPECT_EQ(ColunasNoBanco(*con, "CACHECOL"), c.esperado)
            << c.nome << " em " << teste::NomeBancoTeste();
    }

    // A table created in a transaction that is then undone is gone from the list read inside it.
    {
        Transacao t(*con);
        con->ExecuteDirect("CREATE TABLE CACHEDESFEITA (A INTEGER)");
        // Reads the table inside the transaction, so that a list containing it exists when the
        // transaction is undone. Without this reading the last check would pass even if rollbacks
        // were ignored.
        EXPECT_TRUE(Existe("CACHEDESFEITA"));
        t.Desfazer();
    }
    EXPECT_FALSE(Existe("CACHEDESFEITA")) << teste::NomeBancoTeste();
}

} // namespace
} // namespace fw
