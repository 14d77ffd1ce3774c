/*
 * Runs the SQL helpers against a test database: single-value queries, next and free codes, command
 * blocks, merges, prepared updates, filters and long cursor reads. RotinasSQLTest creates a small
 * CONTA table with five known rows before each test, and the expected counts and codes follow from
 * those rows. LeituraLongaTest builds on that fixture and adds a table of 12,001 numbered rows, so
 * that reads can be stopped, reopened or mixed with writes. Further connections taken from the
 * same BancoTeste show what has been committed.
 */
#include "framework/db/RotinasSQL.h"
#include "framework/db/AberturaLeitura.h"
#include "framework/db/Filtros.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/MergePreparado.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class RotinasSQLTest : public ::testing::Test {
protected:
    // Company 1 gets accounts 1, 2, 5 and 6, and company 2 gets account 1. The gap at 3 and 4 and
    // the account number shared by both companies decide the results of the code and join tests,
    // so a change to these rows changes the numbers expected below. DESCRCONTA and SALDO accept
    // null, which the block and merge tests rely on.
    void SetUp() override {
        con = banco.Conectar();
        con->ExecuteDirect("CREATE TABLE CONTA (CODIGOEMPRESA INTEGER NOT NULL, CONTACTB BIGINT NOT NULL, "
                           "DESCRCONTA VARCHAR(60), SALDO NUMERIC(18,2), "
                           "CONSTRAINT PKCONTA PRIMARY KEY (CODIGOEMPRESA, CONTACTB))");
        TBlockCommand bloco;
        // The first element names the tuple type; the braced ones after it convert to that type.
        for (auto [emp, conta, descr] : {std::tuple{1, 1, "Caixa"},
                                         {1, 2, "Bancos"},
                                         {1, 5, "Clientes"},
                                         {1, 6, "Estoques"},
                                         {2, 1, "Caixa"}})
            bloco.Add(
                "INSERT INTO CONTA (CODIGOEMPRESA, CONTACTB, DESCRCONTA, SALDO) VALUES (:e, :c, :d, :s)",
                {emp, conta, descr, Decimal::Parse("10.50")});
        bloco.ExecutarComTransacao(*con);
    }

    teste::BancoTeste banco;
    // Declared after banco so that it is destroyed first: the connection goes before the test
    // database does.
    std::unique_ptr<Conexao> con;
};

TEST_F(RotinasSQLTest, ConsultasDeUmValor) {
    TnDMSQLDataSet q(*con);
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 2").AsString(),
              "Bancos");
    // No matching row gives a null value rather than an exception.
    EXPECT_TRUE(q.PegarValorCampo("CONTA", "DESCRCONTA", "CONTACTB = 99").IsNull());
    // The field list is one comma-separated text, and the values come back in that order. The
    // parameters bind in the order their names appear in the condition.
    auto campos = q.PegarValoresCampo("CONTA", "DESCRCONTA, SALDO",
                                      "CODIGOEMPRESA = :pEmp AND CONTACTB = :pConta", {1, 5});
    ASSERT_EQ(campos.size(), 2u);
    EXPECT_EQ(campos[0].AsString(), "Clientes");
    EXPECT_EQ(campos[1].AsDecimal().ToString(), "10.50");
    // With several fields, a missing row shows as an empty vector, not as a vector of nulls.
    EXPECT_TRUE(q.PegarValoresCampo("CONTA", "DESCRCONTA, SALDO", "CONTACTB = 99").empty());
    EXPECT_TRUE(q.PegarTemRegistro("CONTA", "CONTACTB", "DESCRCONTA = :pDescr", {"Caixa"}));
    // Bound as a parameter, the quotes stay part of the value, so it is compared as one odd
    // description and matches nothing. Pasted into the SQL text, it would have matched rows.
    EXPECT_FALSE(q.PegarTemRegistro("CONTA", "CONTACTB", "DESCRCONTA = :pDescr", {"Caixa' OR '1'='1"}));
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 1"), 4);
    EXPECT_EQ(q.PegarQtdRegistro("CONTA"), 5);
    // A join text works as the table.
    EXPECT_EQ(
        q.PegarQtdRegistro("CONTA A INNER JOIN CONTA B ON B.CONTACTB = A.CONTACTB", "A.CODIGOEMPRESA = 2"),
        2);
}

TEST_F(RotinasSQLTest, AtualizaCampoComValorVinculado) {
    TnDMSQLDataSet q(*con);
    // The value would end the statement and empty the table if it were pasted into the SQL. Bound,
    // it is stored literally in the four rows of company 1, and the total stays at five.
    std::string hostil = "x'); DELETE FROM CONTA; --";
    EXPECT_EQ(q.UpDateValorCampo("CONTA", "DESCRCONTA", hostil, "CODIGOEMPRESA = :pEmp", {1}), 4);
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", "DESCRCONTA = :pD", {hostil}), 4);
    EXPECT_EQ(q.PegarQtdRegistro("CONTA"), 5);
    // Table and field names cannot be bound as parameters, so they are checked instead, and
    // anything beyond a plain name is refused.
    EXPECT_THROW(q.UpDateValorCampo("CONTA; DROP TABLE CONTA", "DESCRCONTA", 1, "1=1"), EValorSQLInvalido);
    EXPECT_THROW(q.UpDateValorCampo("CONTA", "DESCRCONTA = 'x', SALDO", 1, "1=1"), EValorSQLInvalido);
}

TEST_F(RotinasSQLTest, ProximoCodigoDentroDosLimites) {
    TnDMSQLDataSet q(*con);
    // The fields follow the argument order of PegarProximoCodigo: ceiling, then floor. A ceiling
    // of 0 means no ceiling. With a ceiling of 4, accounts 5 and 6 are ignored, the highest left
    // is 2, and the answer is 3.
    struct Caso {
        std::string condicao;
        std::int64_t maximo, minimo, esperado;
    };
    const Caso casos[] = {
        {"CODIGOEMPRESA = 1", 0, 1, 7},   // max + 1
        {"CODIGOEMPRESA = 1", 4, 1, 3},   // only codes up to the ceiling count
        {"CODIGOEMPRESA = 1", 0, 10, 10}, // nothing in range: the floor
        {"CODIGOEMPRESA = 3", 0, 1, 1},   // no rows
        {"", 0, 1, 7},
    };
    for (const auto& c : casos)
        EXPECT_EQ(q.PegarProximoCodigo("CONTA", "CONTACTB", c.condicao, c.maximo, c.minimo), c.esperado)
            << c.condicao << " " << c.maximo << " " << c.minimo;
    EXPECT_EQ(q.PegarProximoCodigoSomente("CONTA", "CONTACTB", "CODIGOEMPRESA = :e", 0, 1, {2}), 2);
    // The highest code within the ceiling is 2, so the next would be 3, past the ceiling: this
    // raises an error instead of returning a code out of range.
    EXPECT_THROW(q.PegarProximoCodigo("CONTA", "CONTACTB", "CODIGOEMPRESA = 1", 2, 1), EnCodigoEsgotado);
}

// Looks for the first gap rather than the highest code plus one. The optional limits come as
// floor, then ceiling, the reverse of PegarProximoCodigo.
TEST_F(RotinasSQLTest, PrimeiroCodigoVago) {
    TnDMSQLDataSet q(*con);
    EXPECT_EQ(q.PegarCodigoVago("CONTA", "CONTACTB", "CODIGOEMPRESA = 1"), 3);
    // The search starts at 5; 5 and 6 are taken, so 7 is the first free code, although 3 and 4 are
    // free below the floor.
    EXPECT_EQ(q.PegarCodigoVago("CONTA", "CONTACTB", "CODIGOEMPRESA = 1", 5), 7);
    EXPECT_EQ(q.PegarCodigoVago("CONTA", "CONTACTB", "CODIGOEMPRESA = :e", 1, 0, {9}), 1);
    // Both codes between 5 and 6 are in use, so there is none to give.
    EXPECT_THROW(q.PegarCodigoVago("CONTA", "CONTACTB", "CODIGOEMPRESA = 1", 5, 6), EnCodigoEsgotado);
}

TEST_F(RotinasSQLTest, BlocoParaNoPrimeiroErroENaoConfirmaNada) {
    TBlockCommand bloco(con->PegarTipoCon(), 2);
    bloco.Add("INSERT INTO CONTA (CODIGOEMPRESA, CONTACTB) VALUES (3, 1)");
    bloco.Add("INSERT INTO CONTA (CODIGOEMPRESA, CONTACTB) VALUES (3, 2)");
    bloco.Add("INSERT INTO CONTA (CODIGOEMPRESA, CONTACTB) VALUES (1, 1)"); // duplicate key
    bloco.Add("INSERT INTO CONTA (CODIGOEMPRESA, CONTACTB) VALUES (3, 3)");
    try {
        bloco.ExecutarComTransacao(*con);
        // FAIL also returns from the test, so the checks after the catch run just when the
        // expected exception came.
        FAIL() << "the duplicate key was accepted";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), TipoErroBanco::ChaveDuplicada);
        // The message gives the position of the failing command counted from 1, and the total in
        // the block.
        EXPECT_NE(std::string(e.what()).find("Comando 3 de 4"), std::string::npos) << e.what();
    }
    // The block has to undo its own transaction before the exception leaves it. The two valid
    // inserts that ran before the duplicate are gone too, hence no rows for company 3.
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 3"), 0);
}

// Order matters across different texts: the first UPDATE must find A and B but not C. If the
// inserts of equal text were gathered and run together, row 3 would read Z instead of C.
TEST_F(RotinasSQLTest, BlocoExecutaNaOrdemComTextosAlternados) {
    const std::string inserir = "INSERT INTO CONTA (CODIGOEMPRESA, CONTACTB, DESCRCONTA) VALUES (7, :c, :d)";
    TBlockCommand bloco;
    bloco.Add(inserir, {1, "A"});
    bloco.Add(inserir, {2, "B"});
    bloco.Add("UPDATE CONTA SET DESCRCONTA = :d WHERE CODIGOEMPRESA = 7", {"Z"});
    bloco.Add(inserir, {3, "C"});
    // The parameters follow their order in the text, so the balance comes before the account:
    // account 3 gets 1 and account 1 gets 2. Account 2 keeps its null.
    bloco.Add("UPDATE CONTA SET SALDO = :s WHERE CODIGOEMPRESA = 7 AND CONTACTB = :c",
              {Decimal::Parse("1"), 3});
    bloco.Add("UPDATE CONTA SET SALDO = :s WHERE CODIGOEMPRESA = 7 AND CONTACTB = :c",
              {Decimal::Parse("2"), 1});
    bloco.ExecutarComTransacao(*con);
    const auto rs = con->ExecuteQuery(
        "SELECT CONTACTB, DESCRCONTA, SALDO FROM CONTA WHERE CODIGOEMPRESA = 7 ORDER BY CONTACTB");
    std::vector<std::string> linhas;
    for (const auto& l : rs->Linhas())
        linhas.push_back(l[0].AsString() + "|" + l[1].AsString() + "|" +
                         (l[2].IsNull() ? "-" : l[2].AsDecimal().Normalized().ToString()));
    EXPECT_EQ(linhas, (std::vector<std::string>{"1|Z|2", "2|Z|-", "3|C|1"}));
    // A failure inside a run of one text is still told by its place in the block.
    TBlockCommand repetido;
    repetido.Add(inserir, {4, "D"});
    repetido.Add(inserir, {4, "D"});
    try {
        repetido.ExecutarComTransacao(*con);
        FAIL() << "the duplicate key was accepted";
    } catch (const EBancoDados& e) {
        EXPECT_NE(std::string(e.what()).find("Comando 2 de 2"), std::string::npos) << e.what();
    }
    // The first of the two inserts was valid but is rolled back with the second, which leaves the
    // three rows from before.
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 7"), 3);
}

TEST_F(RotinasSQLTest, BlocoAutomaticoExecutaACadaBlocoCheio) {
    con->StartTransaction(1);
    // With a block size of 2, five Adds fill two blocks, which run at once, and leave one command
    // waiting. That is why the count is 4 before Finalizar and 5 after it.
    TAutoExecBlockCommand bloco(*con, 2);
    for (int c = 10; c < 15; ++c)
        bloco.Add("INSERT INTO CONTA (CODIGOEMPRESA, CONTACTB) VALUES (4, :c)", {c});
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 4"), 4);
    // Sends the command still waiting. It has to come before Commit for that row to belong to the
    // same transaction.
    bloco.Finalizar();
    con->Commit(1);
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 4"), 5);
}

TEST_F(RotinasSQLTest, MergeInsereOuAtualiza) {
    TnDMSQLDataSet q(*con);
    Merge(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"},
          {{"CODIGOEMPRESA", 1}, {"CONTACTB", 2}, {"DESCRCONTA", "Bancos Conta Movimento"}});
    Merge(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"},
          {{"CODIGOEMPRESA", 1}, {"CONTACTB", 7}, {"DESCRCONTA", "Fornecedores"}, {"SALDO", Decimal(3)}});
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 2").AsString(),
              "Bancos Conta Movimento");
    // SALDO was not among the merged fields, so the update leaves its old value in place.
    EXPECT_EQ(
        q.PegarValorCampo("CONTA", "SALDO", "CODIGOEMPRESA = 1 AND CONTACTB = 2").AsDecimal().ToString(),
        "10.50");
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 7").AsString(),
              "Fornecedores");
    // The key field CONTACTB has no value here, so the row to match could not be identified and
    // the call is refused.
    EXPECT_THROW(
        Merge(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"}, {{"CODIGOEMPRESA", 1}, {"DESCRCONTA", "x"}}),
        EValorSQLInvalido);
    EXPECT_THROW(Merge(*con, "CONTA", {"CODIGOEMPRESA"}, {{"CODIGOEMPRESA", 1}, {"X = 1; --", 1}}),
                 EValorSQLInvalido);
}

// Many rows in blocks, past a block's end: new rows inserted, existing ones updated, the rest left alone;
// names and rows of other fields refused before anything is written.
TEST_F(RotinasSQLTest, MergeEmBlocosInsereOuAtualizaCadaLinha) {
    std::vector<CamposValores> linhas;
    // 600 rows for company 1, of which accounts 2, 5 and 6 already exist. The other 597 are new
    // and join the four existing ones, giving 601. Account 1 is left out of the list to show that
    // it stays untouched.
    for (int conta = 2; conta <= 601; ++conta)
        linhas.push_back({{"CODIGOEMPRESA", 1},
                          {"CONTACTB", conta},
                          {"DESCRCONTA", "Conta " + std::to_string(conta)},
                          {"SALDO", Decimal(conta)}});
    // The result counts updated rows as well as inserted ones.
    EXPECT_EQ(MergeEmBlocos(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"}, linhas), 600);
    TnDMSQLDataSet q(*con);
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 1"), 601);
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 1").AsString(),
              "Caixa");
    // Accounts start at 2, so account 51 is the 50th row of the list and 52 the 51st. The pairs
    // sit in the same way on both sides of rows 50, 250 and 500, and 2 and 601 are the two ends.
    for (int conta : {2, 51, 52, 251, 252, 501, 502, 601}) {
        SCOPED_TRACE(conta);
        const std::string onde = fmt::format("CODIGOEMPRESA = 1 AND CONTACTB = {}", conta);
        EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", onde).AsString(),
                  "Conta " + std::to_string(conta));
        EXPECT_EQ(q.PegarValorCampo("CONTA", "SALDO", onde).AsDecimal(), Decimal(conta));
    }
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 2 AND CONTACTB = 1").AsString(),
              "Caixa");
    // An empty list is accepted and writes nothing.
    EXPECT_EQ(MergeEmBlocos(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"}, {}), 0);

    // Both rows have three fields, but the third differs, so comparing the number of fields would
    // not be enough to notice it.
    const std::vector<CamposValores> outroCampo{{{"CODIGOEMPRESA", 3}, {"CONTACTB", 1}, {"DESCRCONTA", "a"}},
                                                {{"CODIGOEMPRESA", 3}, {"CONTACTB", 2}, {"SALDO", 1}}};
    EXPECT_THROW(MergeEmBlocos(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"}, outroCampo), EValorSQLInvalido);
    const std::vector<CamposValores> nomeRuim{{{"CODIGOEMPRESA", 3}, {"CONTACTB", 1}, {"X = 1; --", 1}}};
    EXPECT_THROW(MergeEmBlocos(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"}, nomeRuim), EValorSQLInvalido);
    EXPECT_THROW(MergeEmBlocos(*con, "CONTA; DROP TABLE CONTA", {"CODIGOEMPRESA"}, nomeRuim),
                 EValorSQLInvalido);
    // A row without fields lacks the key as well, so it is refused, unlike an empty list.
    EXPECT_THROW(MergeEmBlocos(*con, "CONTA", {"CODIGOEMPRESA"}, {CamposValores{}}), EValorSQLInvalido);
    // The first row of outroCampo was valid by itself; finding no row for company 3 shows that the
    // check covers the whole list before the first write.
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 3"), 0);
}

// Prepared once, run per row: inserts and updates through the same command, names refused before anything.
TEST_F(RotinasSQLTest, MergePreparadoInsereOuAtualizaPorLinha) {
    // The first list holds the key fields, the second the fields to write. Executar takes its
    // values by position in the second list.
    MergePreparado merge(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"},
                         {"CODIGOEMPRESA", "CONTACTB", "DESCRCONTA"});
    merge.Executar({1, 2, "Bancos Conta Movimento"});
    merge.Executar({1, 8, "Fornecedores d'água"});
    // The same key again: the call before inserted account 8, so this one updates it.
    merge.Executar({1, 8, "Fornecedores"});
    TnDMSQLDataSet q(*con);
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 2").AsString(),
              "Bancos Conta Movimento");
    EXPECT_EQ(
        q.PegarValorCampo("CONTA", "SALDO", "CODIGOEMPRESA = 1 AND CONTACTB = 2").AsDecimal().ToString(),
        "10.50");
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 8").AsString(),
              "Fornecedores");
    // Four original accounts plus account 8; the second run for that account added no row.
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 1"), 5);
    // Key fields have to be among the written fields too. These checks happen in the constructor,
    // before there is a row to run.
    EXPECT_THROW(
        MergePreparado(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"}, {"CODIGOEMPRESA", "DESCRCONTA"}),
        EValorSQLInvalido);
    EXPECT_THROW(MergePreparado(*con, "CONTA", {"CODIGOEMPRESA"}, {"CODIGOEMPRESA", "X = 1; --"}),
                 EValorSQLInvalido);
    EXPECT_THROW(MergePreparado(*con, "CONTA; DROP TABLE CONTA", {"CODIGOEMPRESA"}, {"CODIGOEMPRESA"}),
                 EValorSQLInvalido);
}

// Rows that already hold the values are left as they are (no row written, so no update trigger fires); a
// change of any field, to or from null included, and a new row are written.
TEST_F(RotinasSQLTest, MergePreparadoDeixaComoEstaALinhaIgual) {
    // The trigger adds one row here for each updated row of CONTA, so the row count tells how many
    // updates really reached the table.
    con->ExecuteDirect("CREATE TABLE CONTAESCRITA (N INTEGER NOT NULL)");
    // PostgreSQL needs a separate function for the trigger body, while the other dialect takes the
    // body inside the trigger. The NULL it returns is ignored in an AFTER trigger for each row.
    if (con->GetDialeto() == Dialeto::PostgreSQL) {
        con->ExecuteDirect("CREATE FUNCTION FN_CONTA_ESCRITA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "INSERT INTO CONTAESCRITA VALUES (1); RETURN NULL; END $$");
        con->ExecuteDirect("CREATE TRIGGER TG_CONTA_ESCRITA AFTER UPDATE ON CONTA FOR EACH ROW EXECUTE "
                           "FUNCTION FN_CONTA_ESCRITA()");
    } else {
        con->ExecuteDirect("CREATE TRIGGER TG_CONTA_ESCRITA AFTER UPDATE ON CONTA BEGIN INSERT INTO "
                           "CONTAESCRITA VALUES (1); END");
    }
    // RegravarIguais::Nao asks for unchanged rows to be skipped.
    MergePreparado merge(*con, "CONTA", {"CODIGOEMPRESA", "CONTACTB"},
                         {"CODIGOEMPRESA", "CONTACTB", "DESCRCONTA", "SALDO"}, RegravarIguais::Nao);
    // gravadas is what Executar returns, for inserts and updates alike; atualizadas is what the
    // update trigger sees. They differ for a new row, which is written but not updated: 1 and 0.
    // The cases run in order on the same table, so "nulo igual" depends on the null stored by the
    // case before it.
    const struct {
        const char* caso;
        std::vector<Variant> valores;
        std::int64_t gravadas, atualizadas;
    } casos[] = {
        {"igual", {1, 2, "Bancos", Decimal::Parse("10.50")}, 0, 0},
        {"mesmo valor em outra escala", {1, 2, "Bancos", Decimal::Parse("10.5")}, 0, 0},
        {"texto diferente", {1, 2, "Bancos S.A.", Decimal::Parse("10.50")}, 1, 1},
        {"valor para nulo", {1, 5, "Clientes", Variant()}, 1, 1},
        {"nulo igual", {1, 5, "Clientes", Variant()}, 0, 0},
        {"nulo para valor", {1, 5, "Clientes", Decimal(0)}, 1, 1},
        {"linha nova", {1, 9, "Nova", Decimal(1)}, 1, 0},
    };
    std::int64_t atualizadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(merge.Executar(c.valores), c.gravadas);
        // CONTAESCRITA is not emptied between cases, so the expected count has to add up as well:
        // 0, 0, 1, 2, 2, 3, 3.
        atualizadas += c.atualizadas;
        EXPECT_EQ(TnDMSQLDataSet(*con).PegarQtdRegistro("CONTAESCRITA"), atualizadas);
    }
    TnDMSQLDataSet q(*con);
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 2").AsString(),
              "Bancos S.A.");
    EXPECT_EQ(
        q.PegarValorCampo("CONTA", "SALDO", "CODIGOEMPRESA = 1 AND CONTACTB = 5").AsDecimal().ToString(),
        "0.00");
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", "CODIGOEMPRESA = 1"), 5);
}

TEST_F(RotinasSQLTest, AtualizacaoPreparadaPorNomeDeCampo) {
    // The first list gives the fields to set, the second those that pick the row. Values are then
    // bound by field name, so the order of the Bind calls does not matter.
    auto cmd = GerarDBModel(*con, "CONTA", {"DESCRCONTA", "SALDO"}, {"CODIGOEMPRESA", "CONTACTB"});
    for (auto [conta, descr] : {std::pair{1, "Caixa Geral"}, {2, "Bancos"}, {99, "Inexistente"}}) {
        cmd->Bind("DESCRCONTA", descr);
        cmd->Bind("SALDO", Decimal::Parse("1.01"));
        cmd->Bind("CODIGOEMPRESA", 1);
        cmd->Bind("CONTACTB", conta);
        // Account 99 does not exist; an update that matches no row answers 0 and is not an error.
        EXPECT_EQ(cmd->Executar(), conta == 99 ? 0 : 1);
    }
    TnDMSQLDataSet q(*con);
    EXPECT_EQ(q.PegarValorCampo("CONTA", "DESCRCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 1").AsString(),
              "Caixa Geral");
    EXPECT_THROW(GerarDBModel(*con, "CONTA", {"SALDO = 0 --"}, {"CONTACTB"}), EValorSQLInvalido);
    // Read-only reads join an open transaction and see its work.
    con->StartTransaction(1);
    con->ExecuteDirect("DELETE FROM CONTA WHERE CODIGOEMPRESA = 2");
    EXPECT_EQ(ExecutarSQLRO(*con, "SELECT * FROM CONTA WHERE CODIGOEMPRESA = 2")->RecordCount(), 0u);
    EXPECT_TRUE(con->InTransaction());
    // Brings back the deleted row of company 2, which the cursor below has to find as its single
    // row.
    con->RollBack(1);
    auto cursor =
        ExecutarSQLCursor(*con, "SELECT CONTACTB FROM CONTA WHERE CODIGOEMPRESA = :e ORDER BY CONTACTB", {2});
    ASSERT_TRUE(cursor->Proximo());
    EXPECT_EQ(cursor->GetInt64(0), 1);
    EXPECT_FALSE(cursor->Proximo());
}

TEST_F(RotinasSQLTest, FiltrosMontadosRodamNosDoisBancos) {
    struct Caso {
        std::string texto;
        std::int64_t esperado;
    };
    // A semicolon separates items and two dots mark a range: "1;5..6" matches accounts 1, 5 and 6,
    // so 3 rows. An empty text adds no restriction and leaves the 4 accounts of company 1.
    const Caso casos[] = {{"1;5..6", 3}, {"1..999", 4}, {"2", 1}, {"", 4}};
    TnDMSQLDataSet q(*con);
    for (const auto& c : casos) {
        // The filter is appended straight after a condition, so with the last argument true it has
        // to bring its own connecting AND. Without that argument, as below, it stands alone as the
        // condition.
        std::string cond =
            "CODIGOEMPRESA = 1" + FilterInterval("CONTACTB", c.texto, TipoFiltro::Numerico, true);
        EXPECT_EQ(q.PegarQtdRegistro("CONTA", cond), c.esperado) << c.texto;
    }
    // Caixa exists in both companies and Bancos in one, hence 3.
    std::string porNome = FilterInterval("DESCRCONTA", "Caixa;Bancos", TipoFiltro::Texto);
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", porNome), 3);
    std::string hostil = FilterInterval("DESCRCONTA", "x' OR '1'='1", TipoFiltro::Texto);
    EXPECT_EQ(q.PegarQtdRegistro("CONTA", hostil), 0);
    // The literal must have its apostrophe escaped, or the statement would fail to parse. No row
    // holds this name, so a count of 0 shows that it ran.
    EXPECT_EQ(
        q.PegarQtdRegistro("CONTA", "DESCRCONTA = " + ValorParaSQL(Variant("O'Brien"), TipoCampo::String)),
        0);
    // A hyphen does not mark a range; the text is refused rather than read as something else.
    EXPECT_THROW(FilterInterval("CONTACTB", "3-5"), EFiltroInvalido);
}

// A long read through ExecutarSQLCursor: numbered rows, a text and a null every third row, enough of them to
// cross the blocks a driver may fetch them in.
class LeituraLongaTest : public RotinasSQLTest {
protected:
    // One row past 12,000, so the read does not end on a round number.
    static constexpr std::int64_t kLinhas = 12'001;

    void SetUp() override {
        RotinasSQLTest::SetUp();
        con->ExecuteDirect("CREATE TABLE NUMEROS (N INTEGER NOT NULL PRIMARY KEY, T VARCHAR(20), "
                           "V NUMERIC(18,2))");
        con->ExecuteDirect("CREATE TABLE ESCRITAS (N INTEGER NOT NULL)");
        Transacao t(*con);
        // The callback gets a row index from 0 and appends one value per column, in column order,
        // so it counts on v arriving empty. Index 2 becomes N = 3, the first row with nulls in T
        // and V.
        InserirEmBlocos(*con, "NUMEROS", {"N", "T", "V"}, static_cast<std::size_t>(kLinhas),
                        [](std::size_t i, std::vector<Variant>& v) {
                            const auto n = static_cast<std::int64_t>(i) + 1;
                            v.emplace_back(n);
                            v.emplace_back(n % 3 == 0 ? Variant() : Variant("n" + std::to_string(n)));
                            v.push_back(n % 3 == 0 ? Variant() : Variant(Decimal(static_cast<long long>(n))));
                        });
    }

    // Reads up to `ate` rows (all when 0) of N <= fim, checking each row's values; answers the rows read.
    std::int64_t Ler(Comando& cmd, std::int64_t ate = 0) const {
        std::int64_t lidas = 0;
        // The limit is tested before Proximo, so a read that stops early does not step to a
        // further row.
        while ((ate == 0 || lidas < ate) && cmd.Proximo()) {
            ++lidas;
            EXPECT_EQ(cmd.GetInt64(0), lidas);
            const bool nulo = lidas % 3 == 0;
            EXPECT_EQ(cmd.IsNull(1), nulo) << lidas;
            // GetTexto gives an empty string for null, which is why IsNull is checked separately.
            EXPECT_EQ(cmd.GetTexto(1), nulo ? "" : "n" + std::to_string(lidas));
            EXPECT_TRUE(cmd.Valor(2) == (nulo ? Variant() : Variant(Decimal(static_cast<long long>(lidas)))))
                << lidas;
        }
        return lidas;
    }

    // Takes the connection as a parameter so that a test can count through a second one, where
    // uncommitted rows do not show.
    std::int64_t Contar(Conexao& c, const std::string& tabela) const {
        return c.ExecuteQuery("SELECT COUNT(*) FROM " + tabela)->Valor(0, 0).AsInt64();
    }

    // The ordering is what lets Ler compare N with its own running count.
    const std::string sql_ = "select N, T, V from NUMEROS where N <= :pFim order by N";
};

TEST_F(LeituraLongaTest, TodasAsLinhasEmOrdemDeQualquerTamanho) {
    // The lengths include none, one, values around 500, 5,000 and 5,500, and the whole table, so
    // that a row lost or repeated where one fetch ends and the next begins would show.
    for (const std::int64_t fim :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{499}, std::int64_t{500}, std::int64_t{501},
          std::int64_t{4'999}, std::int64_t{5'000}, std::int64_t{5'001}, std::int64_t{5'500},
          std::int64_t{5'501}, std::int64_t{10'000}, std::int64_t{10'500}, kLinhas}) {
        SCOPED_TRACE(fim);
        for (const bool emTransacao : {false, true}) {
            if (emTransacao) con->StartTransactionRO();
            auto cmd = ExecutarSQLCursor(*con, sql_, {fim});
            ASSERT_EQ(cmd->QtdColunas(), 3u);
            EXPECT_EQ(Ler(*cmd), fim);
            // Asked twice on purpose: once at the end, the cursor has to keep answering false and
            // not start over.
            EXPECT_FALSE(cmd->Proximo());
            EXPECT_FALSE(cmd->Proximo());
            EXPECT_EQ(con->InTransaction(), emTransacao);
            if (emTransacao) con->CommitRO();
        }
    }
    // Reopened, the same command reads again from the start.
    auto cmd = ExecutarSQLCursor(*con, sql_, {kLinhas});
    EXPECT_EQ(Ler(*cmd, 7'000), 7'000);
    // Abrir restarts the read with the parameter bound earlier, so the full count is expected even
    // though 7,000 rows had been read.
    cmd->Abrir();
    EXPECT_EQ(Ler(*cmd), kLinhas);
}

// Dropped midway (before and after the first block), the read leaves the connection as it found it: outside
// a transaction nothing stays open, inside one the caller's work goes on and commits.
TEST_F(LeituraLongaTest, LeituraAbandonadaNoMeioEOutraConsulta) {
    for (const std::int64_t lidas : {std::int64_t{10}, std::int64_t{500}, std::int64_t{5'003}}) {
        SCOPED_TRACE(lidas);
        {
            auto cmd = ExecutarSQLCursor(*con, sql_, {kLinhas});
            EXPECT_EQ(Ler(*cmd, lidas), lidas);
        }
        EXPECT_FALSE(con->InTransaction());
        EXPECT_EQ(Contar(*con, "NUMEROS"), kLinhas);
        {
            auto cmd = ExecutarSQLCursor(*con, sql_, {kLinhas});
            EXPECT_EQ(Ler(*cmd, lidas), lidas);
            // An explicit Fechar this time, where the block above relied on the destructor; a
            // closed command has no next row.
            cmd->Fechar();
            EXPECT_FALSE(cmd->Proximo());
        }
        con->ExecuteDirect("INSERT INTO ESCRITAS (N) VALUES (:pN)", {lidas});
        // Written outside a transaction: another connection sees it at once.
        EXPECT_EQ(Contar(*banco.Conectar(), "ESCRITAS"), 1);

        con->StartTransaction();
        con->ExecuteDirect("INSERT INTO ESCRITAS (N) VALUES (:pN)", {lidas});
        {
            // The cursor is dropped between two writes of the same transaction. If dropping it
            // ended the transaction, the write before or after it would be lost or committed
            // separately.
            auto cmd = ExecutarSQLCursor(*con, sql_, {kLinhas});
            EXPECT_EQ(Ler(*cmd, lidas), lidas);
        }
        con->ExecuteDirect("INSERT INTO ESCRITAS (N) VALUES (:pN)", {lidas});
        con->Commit();
        // One row written before the transaction plus the two inside it.
        EXPECT_EQ(Contar(*banco.Conectar(), "ESCRITAS"), 3);
        // Empties the table so that the counts of 1 and 3 hold again in the next round.
        con->ExecuteDirect("DELETE FROM ESCRITAS");
    }
}

// A list filled from a bounded read makes room for the rows the driver holds, and keeps every row in order:
// on PostgreSQL, where the whole result is held, it grows once.
TEST_F(LeituraLongaTest, ListaReservadaPelasLinhasDaLeituraInteira) {
    auto cmd = ExecutarSQLInteiro(*con, sql_, {kLinhas});
    std::vector<std::int64_t> lista;
    std::size_t crescimentos = 0;
    std::size_t maiorRecebidas = 0;
    while (cmd->Proximo()) {
        maiorRecebidas = std::max(maiorRecebidas, LinhasRecebidas(*cmd));
        // Capacity is compared around ReservarLinhas and before push_back, so the counter records
        // growth caused by the reservation.
        const auto antes = lista.capacity();
        ReservarLinhas(lista, *cmd);
        crescimentos += lista.capacity() != antes ? 1 : 0;
        lista.push_back(cmd->GetInt64(0));
    }
    ASSERT_EQ(lista.size(), static_cast<std::size_t>(kLinhas));
    for (std::size_t i = 0; i < lista.size(); ++i)
        ASSERT_EQ(lista[i], static_cast<std::int64_t>(i) + 1);
    // SQLite steps one row at a time and holds none ahead.
    if (con->GetDialeto() == Dialeto::PostgreSQL) {
        EXPECT_GT(maiorRecebidas, 0u);
        EXPECT_EQ(crescimentos, 1u);
    } else {
        EXPECT_EQ(maiorRecebidas, 0u);
    }
}

// Statements run while the read is open: the read goes on to its end, and what they write outside a
// transaction is committed at once (another connection sees it before the read ends); inside one, the read
// sees the transaction's own rows and the transaction stays the caller's.
TEST_F(LeituraLongaTest, OutrosComandosDuranteALeitura) {
    auto cmd = ExecutarSQLCursor(*con, sql_, {kLinhas});
    // A separate connection, so its counts show committed rows and not just what con can see.
    auto outra = banco.Conectar();
    std::int64_t lidas = 0;
    while (cmd->Proximo()) {
        ++lidas;
        ASSERT_EQ(cmd->GetInt64(0), lidas);
        if (lidas % 3'000 == 0) {
            con->ExecuteDirect("INSERT INTO ESCRITAS (N) VALUES (:pN)", {lidas});
            // A row is written at 3,000, 6,000, 9,000 and 12,000, so at row 6,000 the other
            // connection has to count 2.
            EXPECT_EQ(Contar(*outra, "ESCRITAS"), lidas / 3'000);
        }
    }
    EXPECT_EQ(lidas, kLinhas);

    con->StartTransaction();
    // N = 12,002 exists just inside this transaction, and the raised limit lets the new cursor
    // reach it.
    con->ExecuteDirect("INSERT INTO NUMEROS (N, T, V) VALUES (:pN, 'novo', 1)", {kLinhas + 1});
    cmd = ExecutarSQLCursor(*con, sql_, {kLinhas + 1});
    lidas = 0;
    while (cmd->Proximo()) {
        ++lidas;
        if (lidas == 6'000) con->ExecuteDirect("INSERT INTO ESCRITAS (N) VALUES (0)");
    }
    EXPECT_EQ(lidas, kLinhas + 1);
    EXPECT_TRUE(con->InTransaction());
    // The insert made at row 6,000 is not committed, so the other connection still counts the four
    // from the first part. The rollback then removes that row and the extra one in NUMEROS.
    EXPECT_EQ(Contar(*outra, "ESCRITAS"), 4);
    con->RollBack();
    EXPECT_EQ(Contar(*con, "ESCRITAS"), 4);
    EXPECT_EQ(Contar(*con, "NUMEROS"), kLinhas);
}

} // namespace
} // namespace fw
