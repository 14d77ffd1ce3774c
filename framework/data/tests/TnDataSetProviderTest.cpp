// Applying a dataset's change log and writing a dataset to a table; SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/data/TnDataSetProvider.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/data/GravarCDS.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/BancoTeste.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace fw {
namespace {

// Exercises TnDataSetProvider and GravarCDS against a real test database, and after each apply
// compares three things: the rows in the table, the changes still pending in the dataset, and the
// error raised or counted. In most tests the data path is the same: rows are changed in an
// in-memory TnClientDataSet, its change log goes through the provider to the table, and a separate
// query reads the result back. Hooks installed on the provider let a test watch, replace or retry
// single rows. The concurrency tests give two users a connection each, so one can write between
// the other's read and its save. The tests at the end cover how keys, dates and refused values are
// worded in error messages.
TabelaDef TabelaItens() {
    return {.nome = "ITEMPROV",
            .colunas = {{.nome = "CODIGO", .tipo = TipoColuna::Integer, .notNull = true},
                        {.nome = "NOME", .tipo = TipoColuna::Texto, .tamanho = 40, .notNull = true},
                        {.nome = "VALOR", .tipo = TipoColuna::Decimal, .tamanho = 18, .escala = 2},
                        {.nome = "STATUS", .tipo = TipoColuna::Smallint, .padrao = "0"}},
            .chavePrimaria = {"CODIGO"}};
}

// GoogleTest builds a new fixture object for every test, so each starts with its own BancoTeste,
// dataset and provider. Rows changed in ds stay in its change log until ApplyUpdates or Aplicar
// sends them, which is why tests can look at the table and the log separately.
class TnDataSetProviderTest : public ::testing::Test {
protected:
    // The table has to exist before the INSERTs, and the rows before Reabrir reads them. The
    // provider member is already constructed at this point, so its constructor cannot depend on
    // ITEMPROV being there.
    void SetUp() override {
        GarantirEsquema(*con, {TabelaItens()});
        // STATUS is left out of the INSERT, so these three rows take the column default of 0. Many
        // tests compare against exactly these codes and names.
        for (const auto& [codigo, nome, valor] : std::vector<std::tuple<int, const char*, const char*>>{
                 {1, "Caneta", "1.50"}, {2, "Lápis", "0.80"}, {3, "Borracha", "2.00"}})
            con->ExecuteDirect("INSERT INTO ITEMPROV (CODIGO, NOME, VALOR) VALUES (:pC, :pN, :pV)",
                               {codigo, nome, Decimal::Parse(valor)});
        // STATUS is not among the fields of ds. A row inserted through this dataset therefore gets
        // 0 from the column default, which several tests read back.
        ds.AddField("CODIGO", TipoCampo::Integer);
        ds.AddField("NOME", TipoCampo::String, 40);
        ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
        // Not a column of the table (a screen's joined description) and a calculated field: never written.
        ds.AddField("DESCRGRUPO", TipoCampo::String, 40);
        ds.AddCalcField("DOBRO", TipoCampo::FMTBcd, 18, 2);
        // The value is computed from VALOR by the event, so row 1 with 1.50 shows 3.00. No such
        // column exists in ITEMPROV, and an apply that included the field would fail.
        ds.SetEvento(Evento::OnCalcFields, [](TnClientDataSet& d) {
            d.FieldByName("DOBRO").SetValue(d.FieldByName("VALOR").AsDecimal() * Decimal(2));
        });
        Reabrir();
    }

    // The constant 'Papelaria' fills DESCRGRUPO the way a join would, giving the dataset a value
    // that comes from no column of ITEMPROV. ORDER BY fixes the row order.
    void Reabrir() {
        ds.Abrir(*con, "SELECT CODIGO, NOME, VALOR, 'Papelaria' AS DESCRGRUPO FROM ITEMPROV ORDER BY CODIGO");
    }

    // Adds one pending insert to the change log without touching the table. With the last argument
    // omitted, VALOR is null, which the table accepts; a null nome is accepted here too and only
    // refused when the row is applied.
    void Inserir(const Variant& codigo, const Variant& nome, const Variant& valor = Variant()) {
        ds.Append();
        ds.FieldByName("CODIGO").SetValue(codigo);
        ds.FieldByName("NOME").SetValue(nome);
        ds.FieldByName("VALOR").SetValue(valor);
        ds.Post();
    }

    // CODIGO -> NOME of the table.
    std::map<int, std::string> NaTabela() {
        std::map<int, std::string> r;
        // The query runs on the fixture's own connection, so inside an open transaction it also
        // sees rows that are not committed yet. The batch tests rely on this to read the result
        // before rolling back.
        auto rs = con->ExecuteQuery("SELECT CODIGO, NOME FROM ITEMPROV");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r[rs->Valor(i, 0).AsInt()] = rs->Valor(i, 1).AsString();
        return r;
    }

    // Members are initialised in declaration order: con needs banco, and provider takes a
    // reference to *con. Moving provider above con would bind it to a connection that does not
    // exist yet.
    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con = banco.Conectar();
    TnClientDataSet ds;
    TnDataSetProvider provider{*con, "ITEMPROV", {"CODIGO"}};
};

// One apply carries an insert, an update and a delete. The default limit of zero errors applies,
// so the result 0 also means all three were written.
TEST_F(TnDataSetProviderTest, AplicaInclusaoAlteracaoEExclusao) {
    Inserir(4, "Régua d'Ávila", Decimal::Parse("3.25"));
    ASSERT_TRUE(ds.Locate("CODIGO", {2}));
    ds.Edit();
    ds.FieldByName("NOME").SetValue("Lápis HB");
    // This edit touches a field with no column behind it. The update of row 2 must leave it out
    // and still write NOME.
    ds.FieldByName("DESCRGRUPO").SetValue("outra");
    ds.Post();
    ASSERT_TRUE(ds.Locate("CODIGO", {3}));
    ds.Delete();
    // Another writer changes a field this dataset did not touch: the update keeps it.
    auto outro = banco.Conectar();
    // Only NOME was edited in ds, so the changed VALOR is no conflict and must survive as 9.99. If
    // the update wrote every field, it would put the 0.80 read earlier back in the table.
    outro->ExecuteDirect("UPDATE ITEMPROV SET VALOR = 9.99 WHERE CODIGO = 2");

    EXPECT_EQ(provider.ApplyUpdates(ds), 0);
    // A successful ApplyUpdates empties the log and closes the transaction it opened, so a second
    // call would have nothing to send.
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(NaTabela(), (std::map<int, std::string>{{1, "Caneta"}, {2, "Lápis HB"}, {4, "Régua d'Ávila"}}));
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarValorCampo("ITEMPROV", "VALOR", "CODIGO = 2").AsDecimal(),
              Decimal::Parse("9.99"));
    // Row 4 came from a dataset without STATUS, so the 0 can only be the column default. Writing
    // an explicit null for the absent field would lose it.
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarValorCampo("ITEMPROV", "STATUS", "CODIGO = 4").AsInt(), 0);
}

// One provider, inserts from two datasets in turn: each apply writes the columns of the dataset it is given.
TEST_F(TnDataSetProviderTest, InclusoesDeOutroDataSetGravamAsColunasDele) {
    // This dataset has STATUS but no VALOR, the reverse of ds. Alternating the two on one provider
    // would expose an INSERT statement kept from the previous dataset.
    TnClientDataSet comStatus;
    comStatus.AddField("CODIGO", TipoCampo::Integer);
    comStatus.AddField("NOME", TipoCampo::String, 40);
    comStatus.AddField("STATUS", TipoCampo::Smallint);
    // The condition 1 = 0 opens the dataset with no rows, so the log holds nothing but what the
    // lambda below appends.
    comStatus.Abrir(*con, "SELECT CODIGO, NOME, STATUS FROM ITEMPROV WHERE 1 = 0");
    // Appends one row and applies it at once, so the provider switches column sets on each call.
    // The sequence of applies is ds, comStatus, ds, comStatus.
    const auto inserirComStatus = [&](int codigo, int status) {
        comStatus.Append();
        comStatus.FieldByName("CODIGO").SetValue(codigo);
        comStatus.FieldByName("NOME").SetValue("Com status");
        comStatus.FieldByName("STATUS").SetValue(status);
        comStatus.Post();
        EXPECT_EQ(provider.ApplyUpdates(comStatus), 0);
    };
    Inserir(4, "Régua", Decimal::Parse("3.25"));
    EXPECT_EQ(provider.ApplyUpdates(ds), 0);
    inserirComStatus(5, 7);
    Inserir(6, "Cola", Decimal::Parse("4.10"));
    EXPECT_EQ(provider.ApplyUpdates(ds), 0);
    inserirComStatus(7, 8);
    const auto rs =
        con->ExecuteQuery("SELECT CODIGO, STATUS, VALOR FROM ITEMPROV WHERE CODIGO > 3 ORDER BY CODIGO");
    std::vector<std::string> linhas;
    // Each row becomes one string of key, STATUS and whether VALOR is set. Row 5 gives "5 7 sem
    // valor" because its dataset has no VALOR, while row 6 gives "6 0 com valor" because its
    // dataset has no STATUS.
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        linhas.push_back(fmt::format("{} {} {}", rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt(),
                                     rs->Valor(i, 2).IsNull() ? "sem valor" : "com valor"));
    EXPECT_EQ(linhas,
              (std::vector<std::string>{"4 0 com valor", "5 7 sem valor", "6 0 com valor", "7 8 sem valor"}));
}

// With the default limit of zero errors, the first failing row undoes the whole apply. Row 5 is
// valid and comes first in the log, so its absence from the table shows that written rows were
// rolled back and not merely skipped.
TEST_F(TnDataSetProviderTest, UmaFalhaDesfazTudoELevantaClassificada) {
    Inserir(5, "Cola");
    Inserir(1, "Caneta repetida");
    ASSERT_TRUE(ds.Locate("CODIGO", {2}));
    ds.Edit();
    ds.FieldByName("NOME").SetValue("Lápis 2B");
    ds.Post();
    // Kept for comparison after the failure: a rolled back apply must leave every change pending,
    // or the corrected row could not be applied together with the others.
    const auto antes = ds.ChangeCount();

    try {
        provider.ApplyUpdates(ds);
        FAIL() << "a chave repetida deveria falhar";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(ErroBanco(e), static_cast<int>(TipoErroBanco::ChaveDuplicada));
    }
    EXPECT_EQ(ds.ChangeCount(), antes);
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(NaTabela(), (std::map<int, std::string>{{1, "Caneta"}, {2, "Lápis"}, {3, "Borracha"}}));
    // The message names the failing row by its key and the constraint it broke. It stays readable
    // from the provider after the exception has been handled.
    EXPECT_NE(provider.UltimoErro().find("CODIGO = 1"), std::string::npos) << provider.UltimoErro();
    EXPECT_NE(provider.UltimoErro().find("chave primária"), std::string::npos) << provider.UltimoErro();

    // The user corrects the row and applies again.
    ASSERT_TRUE(ds.Locate("NOME", {"Caneta repetida"}));
    ds.Edit();
    // The row was never written, so changing its key alters the pending insert. The second apply
    // writes it as a new row 6 along with the changes held back before.
    ds.FieldByName("CODIGO").SetValue(6);
    ds.Post();
    EXPECT_EQ(provider.ApplyUpdates(ds), 0);
    EXPECT_EQ(NaTabela(),
              (std::map<int, std::string>{
                  {1, "Caneta"}, {2, "Lápis 2B"}, {3, "Borracha"}, {5, "Cola"}, {6, "Caneta repetida"}}));
}

// The second argument of ApplyUpdates is how many rows may fail before the whole apply is undone.
// At or below it, good rows are committed, failed ones stay in the log and the count is returned.
TEST_F(TnDataSetProviderTest, ComMaxErrosAsLinhasQueFalhamFicamPendentes) {
    Inserir(1, "Repetida");
    Inserir(7, "Boa");
    Inserir(8, Variant()); // NOME is NOT NULL
    ASSERT_TRUE(ds.Locate("CODIGO", {3}));
    ds.Delete();

    // Keys 1 (taken) and 8 (null NOME) fail, and two failures are within the limit of five. Row 7
    // is inserted and row 3 is deleted.
    EXPECT_EQ(provider.ApplyUpdates(ds, 5), 2);
    EXPECT_EQ(NaTabela(), (std::map<int, std::string>{{1, "Caneta"}, {2, "Lápis"}, {7, "Boa"}}));
    ASSERT_EQ(ds.ChangeCount(), 2);
    std::vector<Variant> pendentes;
    for (const auto& a : ds.Delta())
        pendentes.push_back(a.novos.at(0));
    EXPECT_EQ(pendentes, (std::vector<Variant>{1, 8}));
    // UltimoErro describes the most recent failure, row 8, not the first one.
    EXPECT_NE(provider.UltimoErro().find("CODIGO = 8"), std::string::npos) << provider.UltimoErro();

    // More failures than allowed: nothing is written.
    Inserir(9, "Também boa");
    // The two rows left over fail again, and two is more than the limit of one. Row 9 is valid,
    // yet it is rolled back and stays pending, which makes three changes.
    EXPECT_THROW(provider.ApplyUpdates(ds, 1), EBancoDados);
    EXPECT_EQ(ds.ChangeCount(), 3);
    EXPECT_EQ(NaTabela().count(9), 0u);
}

// A row the check refuses is never written, and neither is any other row of the apply, whatever maxErros and
// the error handler say; a row a handler changed is checked again before it is tried again.
TEST_F(TnDataSetProviderTest, ConferenciaRecusaAntesDeGravarQualquerLinha) {
    std::vector<std::pair<TipoAtualizacao, std::string>> conferidas;
    // Called with each change before it is written; an exception from here stops the apply. The
    // last argument of PegarValorDelta picks the old value, which is the one a deleted row has,
    // since it has no new ones.
    provider.ConferirAlteracao = [&](TipoAtualizacao tipo, const Alteracao& a) {
        const auto nome = provider.PegarValorDelta(a, "NOME", tipo == TipoAtualizacao::Excluir).AsString();
        conferidas.emplace_back(tipo, nome);
        if (nome.starts_with("Proibid")) throw ENError("Recusada: " + nome);
    };
    // Pular would normally let the apply go on past a failed row. It is installed to show that a
    // refusal by the check does not go through this handler.
    provider.OnUpdateError = [](const Alteracao&, const std::exception&) { return AcaoReconciliacao::Pular; };
    Inserir(7, "Boa");
    Inserir(8, "Proibida");
    ASSERT_TRUE(ds.Locate("CODIGO", {3}));
    ds.Delete();
    // Covers no tolerance, a limit of five and -1, which sets no limit. None of them may turn a
    // refusal into a counted error.
    for (const int maxErros : {0, 5, -1}) {
        conferidas.clear();
        EXPECT_THROW(provider.ApplyUpdates(ds, maxErros), ENError) << maxErros;
        // "Boa" passes, "Proibida" is refused, and the delete of row 3 is never reached, so two
        // checks are recorded. The valid row 7 is absent from the table as well.
        EXPECT_EQ(conferidas.size(), 2u) << maxErros; // stops at the refused row, before any statement
        EXPECT_EQ(NaTabela(), (std::map<int, std::string>{{1, "Caneta"}, {2, "Lápis"}, {3, "Borracha"}}));
        EXPECT_EQ(ds.ChangeCount(), 3);
    }

    // A handler that turns a failed row into a refused one: the retry is checked and stopped.
    ds.CancelUpdates();
    Inserir(1, "Repetida");
    provider.OnUpdateError = [&](const Alteracao& a, const std::exception&) {
        // The clone works on the same rows as ds through a cursor of its own, so the handler can
        // change the failing row without moving the position of ds. The bookmark in the change
        // leads to that row.
        auto clone = TnClientDataSet::CloneCDS(ds);
        clone->GotoBookmark(a.bookmark);
        clone->Edit();
        clone->FieldByName("NOME").SetValue(Variant("Proibida depois"));
        clone->Post();
        // Asks the provider to try the row again with the values it has now. Those values have not
        // been checked yet, so the check must run once more before the retry.
        return AcaoReconciliacao::CorrigirETentar;
    };
    conferidas.clear();
    EXPECT_THROW(provider.ApplyUpdates(ds, -1), ENError);
    // The first check sees "Repetida" and lets it through to the duplicate key error; the second
    // sees "Proibida depois" and raises. A single entry would mean the retry skipped the check.
    ASSERT_EQ(conferidas.size(), 2u);
    EXPECT_EQ(conferidas.back().second, "Proibida depois");
    EXPECT_EQ(NaTabela().at(1), "Caneta");
}

// A statement that finds no row to change counts as a failure of that row, for the update and for
// the delete alike. Without that, the save would be reported as done although nothing was written.
TEST_F(TnDataSetProviderTest, LinhaAlteradaOuExcluidaPorOutroUsuarioFalha) {
    ASSERT_TRUE(ds.Locate("CODIGO", {1}));
    ds.Edit();
    ds.FieldByName("NOME").SetValue("Caneta azul");
    ds.Post();
    ASSERT_TRUE(ds.Locate("CODIGO", {2}));
    ds.Delete();
    // The rows vanish through another connection after ds read them, so ds still holds both as
    // existing rows.
    banco.Conectar()->ExecuteDirect("DELETE FROM ITEMPROV WHERE CODIGO IN (1, 2)");

    // With -1 no number of failures undoes the apply, so both are counted and returned. Both
    // changes stay in the log.
    EXPECT_EQ(provider.ApplyUpdates(ds, -1), 2);
    EXPECT_NE(provider.UltimoErro().find("já excluído por outro usuário"), std::string::npos);
    EXPECT_EQ(ds.ChangeCount(), 2);
}

// Follows one insert, one update and one delete through the hooks that run before each row, after
// each row and once at the end, in log order.
TEST_F(TnDataSetProviderTest, GanchosDeCadaLinhaEDoFim) {
    Inserir(4, "Régua");
    ASSERT_TRUE(ds.Locate("CODIGO", {2}));
    ds.Edit();
    ds.FieldByName("VALOR").SetValue(Decimal::Parse("0.90"));
    ds.Post();
    ASSERT_TRUE(ds.Locate("CODIGO", {3}));
    ds.Delete();

    std::vector<std::vector<Variant>> antes;
    std::vector<std::string> depois;
    provider.BeforeUpdateRecord = [&](TipoAtualizacao tipo, const Alteracao& a, bool& aplicado) {
        // The field name is looked up without regard to case, as "codigo" here shows. The key is
        // read from the new values for an insert and from the old ones otherwise, because an
        // inserted row has no old values.
        antes.push_back({provider.PegarValorDelta(a, "codigo", tipo != TipoAtualizacao::Inserir),
                         provider.PegarValorDelta(a, "VALOR", true),
                         provider.PegarValorDelta(a, "VALOR", false)});
        // A delete becomes an inactivation written by the hook itself.
        if (tipo == TipoAtualizacao::Excluir) {
            // The hook writes through the provider's own connection, so its statement belongs to
            // the same transaction and is undone if the apply fails.
            provider.GetConexao().ExecuteDirect("UPDATE ITEMPROV SET STATUS = 1 WHERE CODIGO = :pC",
                                                {provider.PegarValorDelta(a, "CODIGO", true)});
            // Tells the provider that the row has been dealt with, so it issues no DELETE. The row
            // still counts as applied: the hook that follows each row runs for it and its change
            // leaves the log.
            aplicado = true;
        }
    };
    provider.AfterUpdateRecord = [&](TipoAtualizacao tipo, const Alteracao&) {
        depois.push_back(tipo == TipoAtualizacao::Inserir     ? "I"
                         : tipo == TipoAtualizacao::Modificar ? "M"
                                                              : "E");
    };
    int fim = 0;
    provider.AfterApplyUpdates = [&](TnClientDataSet& d) {
        // The final hook runs while the transaction is still open, so anything it writes is
        // committed or undone together with the rows.
        EXPECT_TRUE(provider.GetConexao().InTransaction());
        EXPECT_EQ(&d, &ds);
        ++fim;
    };

    EXPECT_EQ(provider.ApplyUpdates(ds), 0);
    // Each entry holds the key, the old VALOR and the new VALOR. The insert was given no VALOR, so
    // both are null; the update goes from 0.80 to 0.90; the delete has the old 2.00 and no new
    // value.
    EXPECT_EQ(antes, (std::vector<std::vector<Variant>>{{4, Variant(), Variant()},
                                                        {2, Decimal::Parse("0.8"), Decimal::Parse("0.9")},
                                                        {3, Decimal::Parse("2"), Variant()}}));
    EXPECT_EQ(depois, (std::vector<std::string>{"I", "M", "E"}));
    EXPECT_EQ(fim, 1);
    // Row 3 is still there with STATUS 1, so the hook's UPDATE took the place of the delete.
    EXPECT_EQ(TnDMSQLDataSet(*con).PegarValorCampo("ITEMPROV", "STATUS", "CODIGO = 3").AsInt(), 1);
    EXPECT_THROW(provider.PegarValorDelta(Alteracao{}, "NAOEXISTE", true), ENError);
}

// Each answer of the error handler leads to a different count, table and log. The same two inserts
// are applied every time: key 1, which is taken, and key 10, which is free.
TEST_F(TnDataSetProviderTest, ReconciliacaoDecideCadaFalha) {
    struct Caso {
        AcaoReconciliacao acao;
        int maxErros;
        bool levanta;
        int erros;
        bool gravouBoa;
        int pendentes;
    };
    // Levantar counts the failure against the limit, so it returns 1 and writes row 10. Pular
    // leaves the row pending without counting it, so even a limit of 0 is kept and 0 is returned.
    // Abortar undoes everything despite a limit of 3, leaving both changes pending.
    for (const auto& c : {Caso{AcaoReconciliacao::Levantar, 3, false, 1, true, 1},
                          Caso{AcaoReconciliacao::Pular, 0, false, 0, true, 1},
                          Caso{AcaoReconciliacao::Abortar, 3, true, 0, false, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.acao));
        // A case that succeeded leaves row 10 in the table and a failed row in the log. Both must
        // go before the next case, or key 10 would be a duplicate too.
        con->ExecuteDirect("DELETE FROM ITEMPROV WHERE CODIGO = 10");
        ds.CancelUpdates();
        Inserir(1, "Repetida");
        Inserir(10, "Boa");
        int chamadas = 0;
        provider.OnUpdateError = [&](const Alteracao& a, const std::exception& e) {
            ++chamadas;
            EXPECT_EQ(provider.PegarValorDelta(a, "CODIGO", false), Variant(1));
            EXPECT_EQ(ErroBanco(e), static_cast<int>(TipoErroBanco::ChaveDuplicada));
            return c.acao;
        };
        if (c.levanta) {
            EXPECT_THROW(provider.ApplyUpdates(ds, c.maxErros), EBancoDados);
        } else {
            EXPECT_EQ(provider.ApplyUpdates(ds, c.maxErros), c.erros);
        }
        // The handler runs once, for the row that failed. A second call would mean that row 10 had
        // failed or that key 1 had been retried.
        EXPECT_EQ(chamadas, 1);
        EXPECT_EQ(NaTabela().count(10), c.gravouBoa ? 1u : 0u);
        EXPECT_EQ(ds.ChangeCount(), c.pendentes);
    }
}

// CorrigirETentar makes the provider write the row again after the handler returns, at most once
// per row. The limit prevents an endless loop when the handler keeps giving this answer.
TEST_F(TnDataSetProviderTest, CorrigirETentarRepeteALinhaUmaVez) {
    Inserir(1, "Nova caneta");
    int chamadas = 0;
    provider.OnUpdateError = [&](const Alteracao&, const std::exception&) {
        // The first time the handler removes the old row; the second time it gives up on fixing.
        if (++chamadas == 1) provider.GetConexao().ExecuteDirect("DELETE FROM ITEMPROV WHERE CODIGO = 1");
        return AcaoReconciliacao::CorrigirETentar;
    };
    EXPECT_EQ(provider.ApplyUpdates(ds), 0);
    // The handler removed the old row, so the retry succeeds and no further call is made.
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(NaTabela().at(1), "Nova caneta");

    // A fix that fixes nothing: tried once more, then the row fails.
    Inserir(2, "Outro lápis");
    // Starting at 10 keeps the counter from reaching 1, so the DELETE in the handler is not run
    // again. The first failure takes it to 11 and the failed retry to 12, after which the error is
    // raised.
    chamadas = 10;
    EXPECT_THROW(provider.ApplyUpdates(ds), EBancoDados);
    EXPECT_EQ(chamadas, 12);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

// AoChaveDuplicada lets the caller give a row a new key when the one it drew has been taken.
// Returning true asks for another attempt, which each row gets once.
TEST_F(TnDataSetProviderTest, ChaveDeSequenciaRepetidaGanhaOutraUmaVez) {
    auto& seq = *con;
    // Positions the sequence well above the seeded keys 1 to 3, so the only collision is the one
    // created below.
    seq.AtualizarSequence("SEQ_ITEMPROV", 100);
    const auto codigo = seq.PegarProximaSequence("SEQ_ITEMPROV");
    Inserir(Variant(codigo), "Da sequência");
    // Another writer took that key meanwhile.
    banco.Conectar()->ExecuteDirect("INSERT INTO ITEMPROV (CODIGO, NOME) VALUES (:pC, 'Intrusa')",
                                    {Variant(codigo)});

    int trocas = 0;
    provider.AoChaveDuplicada = [&](TnClientDataSet& d, const Alteracao& a) {
        ++trocas;
        // The provider has already placed the dataset on the failing row and in edit state, so the
        // hook only has to set the field. The change passed along still has the key that failed.
        EXPECT_EQ(d.State(), EstadoDataSet::Edit);
        EXPECT_EQ(d.FieldByName("NOME").AsString(), "Da sequência");
        EXPECT_EQ(provider.PegarValorDelta(a, "CODIGO", false), Variant(codigo));
        d.FieldByName("CODIGO").SetValue(Variant(seq.PegarProximaSequence("SEQ_ITEMPROV")));
        return true;
    };
    // Leaves the cursor on a row other than the failing one. The provider must move to that row
    // for the hook and then come back, which is checked after the apply.
    ASSERT_TRUE(ds.Locate("CODIGO", {1}));
    EXPECT_EQ(provider.ApplyUpdates(ds), 0);
    EXPECT_EQ(trocas, 1);
    EXPECT_EQ(NaTabela().at(static_cast<int>(codigo)), "Intrusa");
    // The next draw from the sequence gives codigo + 1, because nothing else drew from it in
    // between.
    EXPECT_EQ(NaTabela().at(static_cast<int>(codigo + 1)), "Da sequência");
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 1) << "the cursor goes back to where it was";
    EXPECT_EQ(ds.ChangeCount(), 0);

    // Only once per row: a hook that keeps a taken key leaves the error.
    Inserir(2, "Repetida");
    // Returns true but keeps the taken key 2, so the retry fails in the same way. The counter goes
    // from 1 to 2 and not further, and the duplicate key error reaches the caller.
    provider.AoChaveDuplicada = [&](TnClientDataSet&, const Alteracao&) {
        ++trocas;
        return true;
    };
    try {
        provider.ApplyUpdates(ds);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(ErroBanco(e), static_cast<int>(TipoErroBanco::ChaveDuplicada));
    }
    EXPECT_EQ(trocas, 2);
}

// An all-or-nothing apply tries a broken key again only with nothing of the row left written twice: on
// SQLite, which undoes a failed statement alone, it has no savepoint per row, so a key broken after a hook
// already wrote fails the whole apply; PostgreSQL returns to the row's savepoint and tries again.
TEST_F(TnDataSetProviderTest, ChaveRepetidaDepoisDeOutraEscritaNaoDuplicaOQueALinhaGravou) {
    // This table has no key, so a hook that ran twice for the same row would leave two entries and
    // not an error.
    con->ExecuteDirect("CREATE TABLE ITEMPROVLOG (CODIGO INTEGER NOT NULL)");
    struct Caso {
        const char* nome;
        bool ganchoGrava;
    };
    const Caso casos[] = {{"the INSERT is the row's first write", false}, {"a hook wrote before", true}};
    int codigo = 50;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con->ExecuteDirect("DELETE FROM ITEMPROVLOG");
        // Gives each case a key of its own, 51 and then 52, with the replacement 100 higher at 151
        // and 152. What one case leaves in the table cannot collide with the other.
        ++codigo;
        con->ExecuteDirect("INSERT INTO ITEMPROV (CODIGO, NOME) VALUES (:pC, 'Intrusa')", {Variant(codigo)});
        Inserir(Variant(codigo), "Nova");
        // Runs before the row's INSERT, so in the second case the log entry is already written
        // when the duplicate key shows up.
        provider.BeforeUpdateRecord = [&](TipoAtualizacao tipo, const Alteracao&, bool&) {
            if (caso.ganchoGrava && tipo == TipoAtualizacao::Inserir)
                con->ExecuteDirect("INSERT INTO ITEMPROVLOG (CODIGO) VALUES (1)");
        };
        int trocas = 0;
        provider.AoChaveDuplicada = [&](TnClientDataSet& d, const Alteracao&) {
            ++trocas;
            d.FieldByName("CODIGO").SetValue(Variant(codigo + 100));
            return true;
        };
        const bool trocaSemSavepoint = con->GetDialeto() == Dialeto::SQLite;
        // The retry is expected unless both conditions meet: the hook wrote first and the database
        // is SQLite. In that one combination, running the row again could repeat the hook's entry.
        const bool grava = !caso.ganchoGrava || !trocaSemSavepoint;
        if (grava) {
            EXPECT_EQ(provider.ApplyUpdates(ds), 0);
            EXPECT_EQ(trocas, 1);
            EXPECT_EQ(NaTabela().at(codigo + 100), "Nova");
        } else {
            EXPECT_THROW(provider.ApplyUpdates(ds), EBancoDados);
            // The key hook must not even be asked when no retry can follow.
            EXPECT_EQ(trocas, 0);
            EXPECT_EQ(NaTabela().count(codigo + 100), 0u);
            // The failed insert is still pending and would be sent again by the next apply.
            ds.CancelUpdates();
        }
        EXPECT_EQ(NaTabela().at(codigo), "Intrusa");
        const auto log = con->ExecuteQuery("SELECT COUNT(*) FROM ITEMPROVLOG")->Valor(0, 0).AsInt64();
        // The expected count is 1 only when the hook wrote and the apply succeeded. A 2 would mean
        // the row was retried without undoing the hook's first entry.
        EXPECT_EQ(log, caso.ganchoGrava && grava ? 1 : 0) << "what the hook wrote stays once or not at all";
    }
}

// Aplicar writes inside the caller's transaction and returns what was applied, but leaves the
// change log alone. Only the caller knows whether the commit happened, so it calls MarcarAplicados
// afterwards. Clearing the log earlier would lose the change on a rollback.
TEST_F(TnDataSetProviderTest, DentroDaTransacaoDoChamadorMarcaSoDepoisDoCommit) {
    Inserir(4, "Régua");
    {
        Transacao externa(*con);
        const auto resultado = provider.Aplicar(ds);
        EXPECT_EQ(resultado.aplicados.size(), 1u);
        EXPECT_EQ(ds.ChangeCount(), 1);
        externa.Desfazer();
    }
    EXPECT_EQ(NaTabela().count(4), 0u);
    EXPECT_EQ(ds.ChangeCount(), 1) << "the caller rolled back: the change is still pending";

    ResultadoAplicacao resultado;
    {
        Transacao externa(*con);
        resultado = provider.Aplicar(ds);
    }
    TnDataSetProvider::MarcarAplicados(ds, resultado);
    EXPECT_EQ(NaTabela().count(4), 1u);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

// A bulk writer's apply checks each change of the log as it reads it and writes its new rows a block per
// statement: the same rows, checks, hooks and refusals as the per-row path, each phase taking only its own
// changes, and a key taken by another writer drawn again once, also inside a block.
TEST_F(TnDataSetProviderTest, GravacaoEmLoteComoAGravacaoPorLinha) {
    struct Caso {
        const char* nome;
        std::function<void()> alterar;
        bool chaveTrocada = false;
    };
    // More new rows than one block takes; `recusada` gets no name, `repetida` the key of a row already there.
    const auto muitas = [&](int recusada, int repetida) {
        for (int i = 100; i < 550; ++i)
            Inserir(i == repetida ? 1 : i, i == recusada ? Variant() : Variant(fmt::format("Item {}", i)));
    };
    // The insert of row 5 comes after the delete in the log. This makes the order of writing
    // visible once deletes are applied in a phase of their own.
    const auto inserirEditarExcluir = [&] {
        Inserir(4, "Régua", Decimal::Parse("3.25"));
        ASSERT_TRUE(ds.Locate("CODIGO", {2}));
        ds.Edit();
        ds.FieldByName("NOME").SetValue("Lápis HB");
        ds.Post();
        ASSERT_TRUE(ds.Locate("CODIGO", {3}));
        ds.Delete();
        Inserir(5, "Cola");
    };
    // Later checks address these cases by position, casos[0] to casos[7]. Inserting or moving an
    // entry changes what those checks look at.
    const Caso casos[] = {
        {"inclusões, uma alteração e uma exclusão", inserirEditarExcluir},
        {"nome nulo recusado no meio",
         [&] {
             inserirEditarExcluir();
             Inserir(6, Variant());
             Inserir(7, "Depois da recusada");
         }},
        {"chave tomada por outro gravador",
         [&] {
             Inserir(1, "Repetida");
             Inserir(8, "Seguinte");
         },
         true},
        {"mais inclusões que um bloco", [&] { muitas(0, 0); }},
        {"nome nulo recusado no meio do segundo bloco", [&] { muitas(320, 0); }},
        {"chave tomada no meio de um bloco", [&] { muitas(0, 250); }, true},
        {"nome nulo recusado entre as gravadas sem gatilhos", [&] { muitas(250, 0); }},
        // A row read into the room of a row written before keeps none of its values.
        {"valores e nulos alternados em mais de um bloco",
         [&] {
             // Names follow multiples of 3 and values follow parity, so neighbouring rows differ
             // in which columns are null. A value left over from an earlier row in a block would
             // show up, as in 549, whose VALOR must be null right after 548 with 548.25.
             for (int i = 100; i < 550; ++i)
                 Inserir(i, i % 3 ? Variant(fmt::format("Item {}", i)) : Variant(""),
                         i % 2 ? Variant() : Variant(Decimal::Parse(fmt::format("{}.25", i))));
         }},
    };
    // SQLite: rows under 300 go with the triggers off, which the trigger below leaves alone anyway; the
    // others keep it, so the log shows any row that went wrongly without it.
    const bool sqlite = con->GetDialeto() == Dialeto::SQLite;
    if (sqlite) {
        con->ExecuteDirect("CREATE TABLE ITEMPROVLOG (CODIGO INTEGER, NOME VARCHAR(40))");
        con->ExecuteDirect("CREATE TRIGGER TG_ITEMPROV_LOG AFTER INSERT ON ITEMPROV WHEN NEW.CODIGO >= 300 "
                           "BEGIN INSERT INTO ITEMPROVLOG (CODIGO, NOME) VALUES (NEW.CODIGO, NEW.NOME); END");
    }
    // Returns an empty map when the database is not SQLite, where no trigger is created. The
    // comparison between modes then holds trivially.
    const auto registrados = [&] {
        std::map<int, std::string> r;
        if (!sqlite) return r;
        auto rs = con->ExecuteQuery("SELECT CODIGO, NOME FROM ITEMPROVLOG");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r[rs->Valor(i, 0).AsInt()] = rs->Valor(i, 1).AsString();
        return r;
    };
    enum class Modo { PorLinha, EmLote, SemGatilhos };
    struct Gravado {
        std::map<int, std::string> tabela, registro, valores;
        std::vector<std::string> conferidas;
        std::vector<std::string> gravadas;
        std::size_t aplicados = 0;
        std::string erro;
        // The defaulted comparison covers every member of the record.
        bool operator==(const Gravado&) const = default;
    };
    // Performs one complete run of a case and returns what it wrote. The hooks capture locals of
    // this call, so each call installs its own before it applies anything; settings left by the
    // previous run are reset as well.
    const auto gravar = [&](const Caso& caso, Modo modo) {
        Gravado g;
        // Describes a change as type, key and name, for example "1 4 Régua" for an insert. Deletes
        // are described by their old values, the only ones they have.
        const auto nome = [&](TipoAtualizacao tipo, const Alteracao& a) {
            const bool antigo = tipo == TipoAtualizacao::Excluir;
            return fmt::format("{} {} {}", static_cast<int>(tipo),
                               provider.PegarValorDelta(a, "CODIGO", antigo).AsString(),
                               provider.PegarValorDelta(a, "NOME", antigo).AsString());
        };
        provider.ConferirAlteracao = [&](TipoAtualizacao tipo, const Alteracao& a) {
            g.conferidas.push_back(nome(tipo, a));
        };
        provider.AfterUpdateRecord = [&](TipoAtualizacao tipo, const Alteracao& a) {
            g.gravadas.push_back(nome(tipo, a));
        };
        provider.AoChaveDuplicada = nullptr;
        if (caso.chaveTrocada)
            provider.AoChaveDuplicada = [](TnClientDataSet& d, const Alteracao&) {
                // Key 60 is outside every range used by the cases, so the replacement itself
                // cannot collide.
                d.FieldByName("CODIGO").SetValue(60);
                return true;
            };
        provider.SetGravacaoEmLote(modo != Modo::PorLinha);
        provider.InsercaoSemGatilhos = nullptr;
        if (modo == Modo::SemGatilhos)
            provider.InsercaoSemGatilhos = [&](const Alteracao& a) {
                // Names the rows to be written without triggers: keys under 300. With keys 100 to
                // 549 this makes 200 rows without them and 250 with them.
                return provider.PegarValorDelta(a, "CODIGO", false).AsInt() < 300;
            };
        caso.alterar();
        {
            Transacao externa(*con);
            try {
                // Deletes go last, in a second pass over the same log. Aplicar does not clear the
                // log, so inserts and updates are still in it during that pass; without the phase
                // filter they would be written twice.
                for (const auto fase : {FaseAplicacao::SemExclusoes, FaseAplicacao::SoExclusoes})
                    g.aplicados +=
                        provider.Aplicar(ds, 0, fase, TransacaoAplicacao::DoChamador).aplicados.size();
                // The results are read before the rollback below. If an apply raises, these lines
                // are skipped and the maps stay empty, which is what a refused case is expected to
                // return.
                g.tabela = NaTabela();
                g.registro = registrados();
                auto rs = con->ExecuteQuery("SELECT CODIGO, VALOR FROM ITEMPROV");
                for (std::size_t i = 0; i < rs->RecordCount(); ++i)
                    g.valores[rs->Valor(i, 0).AsInt()] =
                        rs->Valor(i, 1).IsNull() ? "-" : rs->Valor(i, 1).AsDecimal().ToString();
            } catch (const std::exception& e) {
                g.erro = e.what();
            }
            // Undoes the rows whether the run succeeded or failed. Together with cancelling the
            // dataset's changes, this lets the next run add the same keys again.
            externa.Desfazer();
        }
        ds.CancelUpdates();
        return g;
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The row-by-row run is the reference for the two batch modes.
        const auto porLinha = gravar(caso, Modo::PorLinha);
        for (const auto modo : {Modo::EmLote, Modo::SemGatilhos}) {
            SCOPED_TRACE(modo == Modo::EmLote ? "em lote" : "em lote, sem gatilhos");
            const auto emLote = gravar(caso, modo);
            EXPECT_EQ(emLote.tabela, porLinha.tabela);
            EXPECT_EQ(emLote.valores, porLinha.valores);
            EXPECT_EQ(emLote.registro, porLinha.registro);
            EXPECT_EQ(emLote.gravadas, porLinha.gravadas);
            EXPECT_EQ(emLote.aplicados, porLinha.aplicados);
            EXPECT_EQ(emLote.erro, porLinha.erro);
            // Each row is checked just before its write, not every row before the first write.
            auto conferidas = emLote.conferidas;
            auto conferidasPorLinha = porLinha.conferidas;
            // Batches may check rows in a different order relative to the writes, so only the set
            // of checks is compared, after sorting. After an error the number of rows already
            // checked may differ too, and the comparison is left out.
            std::ranges::sort(conferidas);
            std::ranges::sort(conferidasPorLinha);
            if (porLinha.erro.empty()) EXPECT_EQ(conferidas, conferidasPorLinha);
        }
    }
    if (sqlite) {
        // The trigger ran for the rows it does not leave alone, on every path; the rows named went without
        // it.
        EXPECT_EQ(gravar(casos[3], Modo::SemGatilhos).registro.size(), 250u);
        con->ExecuteDirect("DROP TRIGGER TG_ITEMPROV_LOG");
        // The trigger no longer has a condition, so it records each insert it sees. A plain batch
        // must log all 450 rows, while the mode without triggers logs only the 250 from key 300
        // on, proving that the rest really went without it.
        con->ExecuteDirect("CREATE TRIGGER TG_ITEMPROV_LOG AFTER INSERT ON ITEMPROV BEGIN INSERT INTO "
                           "ITEMPROVLOG (CODIGO, NOME) VALUES (NEW.CODIGO, NEW.NOME); END");
        EXPECT_EQ(gravar(casos[3], Modo::EmLote).registro.size(), 450u);
        EXPECT_EQ(gravar(casos[3], Modo::SemGatilhos).registro.size(), 250u);
        con->ExecuteDirect("DROP TRIGGER TG_ITEMPROV_LOG");
    }
    const auto recusadaSemGatilhos = gravar(casos[6], Modo::SemGatilhos);
    EXPECT_EQ(recusadaSemGatilhos.erro, "NOME: campo obrigatório sem valor.");
    // Row 250 is refused, so keys 100 to 249 were written before it, which makes 150. The rollback
    // then leaves only the three seeded rows.
    EXPECT_EQ(recusadaSemGatilhos.gravadas.size(), 150u) << "the rows before the refused one, then nothing";
    EXPECT_EQ(NaTabela(), (std::map<int, std::string>{{1, "Caneta"}, {2, "Lápis"}, {3, "Borracha"}}));
    // What each case wrote, on either path.
    const auto primeiro = gravar(casos[0], Modo::EmLote);
    EXPECT_EQ(primeiro.tabela,
              (std::map<int, std::string>{{1, "Caneta"}, {2, "Lápis HB"}, {4, "Régua"}, {5, "Cola"}}));
    // The leading number is the change type: 1 insert, 0 update, 2 delete. Although the delete of
    // row 3 was entered before row 5, it comes last because it belongs to the second phase.
    EXPECT_EQ(primeiro.gravadas,
              (std::vector<std::string>{"1 4 Régua", "0 2 Lápis HB", "1 5 Cola", "2 3 Borracha"}));
    const auto recusado = gravar(casos[1], Modo::EmLote);
    EXPECT_TRUE(recusado.tabela.empty());
    EXPECT_EQ(recusado.erro, "NOME: campo obrigatório sem valor.");
    // Row 4, the update of row 2 and row 5 come before the refused row 6. The delete does not
    // count, as its phase is never reached.
    EXPECT_EQ(recusado.gravadas.size(), 3u) << "the rows before the refused one, then nothing";
    const auto trocada = gravar(casos[2], Modo::EmLote);
    // The row that lost key 1 is written under 60, and the row after it keeps its own key.
    EXPECT_EQ(trocada.tabela.at(60), "Repetida");
    EXPECT_EQ(trocada.tabela.at(8), "Seguinte");
    const auto muitasGravadas = gravar(casos[3], Modo::EmLote);
    // The three seeded rows and the 450 new ones make 453.
    EXPECT_EQ(muitasGravadas.tabela.size(), 453u);
    EXPECT_EQ(muitasGravadas.gravadas.size(), 450u);
    EXPECT_EQ(muitasGravadas.gravadas.back(), "1 549 Item 549");
    const auto recusadaNoBloco = gravar(casos[4], Modo::EmLote);
    EXPECT_EQ(recusadaNoBloco.erro, "NOME: campo obrigatório sem valor.");
    // The refused key is 320, so 100 to 319 were written: 220 rows, past the end of the first
    // block.
    EXPECT_EQ(recusadaNoBloco.gravadas.size(), 220u) << "the rows before the refused one, then nothing";
    for (const auto modo : {Modo::EmLote, Modo::SemGatilhos}) {
        const auto alternados = gravar(casos[7], modo);
        EXPECT_EQ(alternados.gravadas.size(), 450u);
        EXPECT_EQ(alternados.tabela.at(102), "");
        EXPECT_EQ(alternados.tabela.at(548), "Item 548");
        EXPECT_EQ(alternados.valores.at(548), "548.25");
        EXPECT_EQ(alternados.valores.at(549), "-");
        // Row 1 was not part of the batch and keeps its seeded value.
        EXPECT_EQ(alternados.valores.at(1), "1.50");
    }
    const auto trocadaNoBloco = gravar(casos[5], Modo::EmLote);
    EXPECT_EQ(trocadaNoBloco.tabela.at(60), "Item 250");
    // The row given key 1 moved to 60, so no row is lost and the total is again 450 plus 3.
    EXPECT_EQ(trocadaNoBloco.tabela.size(), 453u);
}

// Two users, each with a connection of its own, editing the same rows.
class EdicaoConcorrenteTest : public ::testing::Test {
protected:
    // One user's connection, dataset and provider. The provider refers to *con, so con must stay
    // declared before it.
    struct Usuario {
        explicit Usuario(const teste::BancoTeste& banco) : con(banco.Conectar()) {
            ds.AddField("CODIGO", TipoCampo::Integer);
            ds.AddField("NOME", TipoCampo::String, 40);
            ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
            ds.AddField("VENCTO", TipoCampo::Date);
            ds.AddField("MOMENTO", TipoCampo::DateTime);
            ds.AddField("OBS", TipoCampo::Memo);
            ds.AddField("ANEXO", TipoCampo::Blob);
        }
        // Reading the row again discards what is pending and takes the current values as the new
        // originals. Later saves are compared with those, which is why a refused user can save
        // after reopening.
        void Abrir(int codigo) {
            ds.Abrir(*con, "SELECT * FROM ITEMCONC WHERE CODIGO = :pCodigo", {codigo});
            ASSERT_EQ(ds.RecordCount(), 1);
        }
        // Posts one edit to the dataset only; the table changes when the provider applies it.
        void Alterar(const std::string& campo, const Variant& valor) {
            ds.Edit();
            ds.FieldByName(campo).SetValue(valor);
            ds.Post();
        }
        std::unique_ptr<Conexao> con;
        TnClientDataSet ds;
        TnDataSetProvider provider{*con, "ITEMCONC", {"CODIGO"}};
    };

    // Runs on the first user's connection, but both users connect to the same banco and so see the
    // table.
    void SetUp() override {
        GarantirEsquema(
            *a.con, {{.nome = "ITEMCONC",
                      .colunas = {{.nome = "CODIGO", .tipo = TipoColuna::Integer, .notNull = true},
                                  {.nome = "NOME", .tipo = TipoColuna::Texto, .tamanho = 40},
                                  {.nome = "VALOR", .tipo = TipoColuna::Decimal, .tamanho = 18, .escala = 2},
                                  {.nome = "VENCTO", .tipo = TipoColuna::Date},
                                  {.nome = "MOMENTO", .tipo = TipoColuna::DateTime},
                                  {.nome = "OBS", .tipo = TipoColuna::Memo},
                                  {.nome = "ANEXO", .tipo = TipoColuna::Blob}},
                      .chavePrimaria = {"CODIGO"}}});
    }

    // Reads through a new connection, so only committed data is visible. Going through a dataset
    // with the same field types lets the result be compared directly with a field of the user who
    // saved.
    Variant NoBanco(int codigo, const std::string& campo) {
        Usuario leitor(banco);
        leitor.Abrir(codigo);
        return leitor.ds.FieldByName(campo).Value();
    }

    // The loser of a race: its save is refused, says why and what to do, and writes nothing.
    static void EsperarRecusa(Usuario& u) {
        try {
            u.provider.ApplyUpdates(u.ds);
            ADD_FAILURE() << "the second save overwrote the first";
        } catch (const ENError& e) {
            EXPECT_NE(std::string(e.what()).find("alterado por outro usuário"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("Recarregue"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(u.con->InTransaction());
        EXPECT_EQ(u.ds.ChangeCount(), 1) << "the change stays for the user to see";
    }

    // Both users are constructed from banco, so it has to be declared first. Their connections are
    // open before SetUp creates the table.
    teste::BancoTeste banco;
    Usuario a{banco};
    Usuario b{banco};
};

// A save compares the original value of the edited field with what the table holds now. The first
// save must pass that comparison for every type, including values that change when read, and the
// second must fail it. After reading again, the second user's save goes through.
TEST_F(EdicaoConcorrenteTest, SegundaGravacaoDoMesmoCampoEhRecusadaEDepoisDeRecarregarGrava) {
    // Contains zero bytes in the middle, so a comparison that stopped at the first one would not
    // see the whole value.
    const Bytes anexo{0, 1, 2, 0, 255};
    struct Caso {
        const char* campo;
        // The first value, as SQL: what the database itself stores may differ from what a save would write.
        const char* inicial;
        Variant valorInicial;
        Variant deA;
        Variant deB;
    };
    const std::vector<Caso> casos = {
        {"NOME", ":pInicial", "Caneta", "Caneta azul", "Caneta preta"},
        {"NOME", "NULL", {}, "Azul", "Preta"},
        // SQLite keeps 0.30000000000000004; read back as 0.30.
        {"VALOR", "0.1 + 0.2", {}, Decimal::Parse("1.50"), Decimal::Parse("2.75")},
        {"VALOR", ":pInicial", Decimal::Parse("1234567890123.45"), Decimal::Parse("0.01"), Decimal(0)},
        {"VENCTO", ":pInicial", Data(2024, 1, 31), Data(2024, 2, 29), Data(2024, 3, 31)},
        // Finer than a millisecond, or written as the database writes its own clock.
        {"MOMENTO",
         "'2024-01-31T10:00:00.1234'",
         {},
         DataHora(Data(2024, 2, 1), 8, 0, 0, 5),
         DataHora(Data(2024, 2, 1), 9, 0, 0)},
        {"MOMENTO", "CURRENT_TIMESTAMP", {}, DataHora(Data(2024, 2, 1), 8, 0, 0), Variant()},
        {"OBS", ":pInicial", std::string(20000, 'o'), std::string(20000, 'a'), "curta"},
        {"ANEXO", ":pInicial", anexo, Bytes{9}, Bytes{7, 7}},
    };
    int codigo = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.inicial);
        // Every case works on a new row, so the earlier values and conflicts have no influence.
        ++codigo;
        a.con->ExecuteDirect(
            fmt::format("INSERT INTO ITEMCONC (CODIGO, {}) VALUES (:pCodigo, {})", c.campo, c.inicial),
            std::string(c.inicial) == ":pInicial" ? std::vector<Variant>{codigo, c.valorInicial}
                                                  : std::vector<Variant>{codigo});
        a.Abrir(codigo);
        b.Abrir(codigo);
        a.Alterar(c.campo, c.deA);
        b.Alterar(c.campo, c.deB);
        // The first save must not be refused. With 0.1 + 0.2 the dataset holds 0.30 while SQLite
        // stores a slightly larger number, so an exact comparison would report a conflict that
        // does not exist.
        EXPECT_EQ(a.provider.ApplyUpdates(a.ds), 0);
        EsperarRecusa(b);
        // The table holds the first user's value, so the refused save wrote nothing over it.
        EXPECT_EQ(NoBanco(codigo, c.campo), a.ds.FieldByName(c.campo).Value());

        b.Abrir(codigo);
        b.Alterar(c.campo, c.deB);
        EXPECT_EQ(b.provider.ApplyUpdates(b.ds), 0);
        EXPECT_EQ(NoBanco(codigo, c.campo), b.ds.FieldByName(c.campo).Value());
    }
}

// A delete is refused when another user has changed the row, even though the deleting user edited
// no field. An update, in contrast, ignores changes in fields it does not write.
TEST_F(EdicaoConcorrenteTest, ExclusaoDeRegistroAlteradoPorOutroEhRecusada) {
    a.con->ExecuteDirect(
        "INSERT INTO ITEMCONC (CODIGO, NOME, VALOR, MOMENTO) VALUES (1, 'Caneta', 0.1 + 0.2, "
        "CURRENT_TIMESTAMP)");
    a.Abrir(1);
    b.Abrir(1);
    a.Alterar("NOME", "Caneta azul");
    EXPECT_EQ(a.provider.ApplyUpdates(a.ds), 0);
    b.ds.Delete();
    EsperarRecusa(b);
    EXPECT_EQ(NoBanco(1, "NOME").AsString(), "Caneta azul");

    // Read again, the row is deleted as it is now.
    b.Abrir(1);
    b.ds.Delete();
    EXPECT_EQ(b.provider.ApplyUpdates(b.ds), 0);
    EXPECT_EQ(a.con->ExecuteQuery("SELECT COUNT(*) FROM ITEMCONC")->Valor(0, 0).AsInt64(), 0);
}

// On PostgreSQL rows go without a savepoint of their own until one fails; then the apply is undone and runs
// again row by row, each failure reported and a taken key drawn again, as without it.
TEST_F(TnDataSetProviderTest, SavepointPorLinhaSoDepoisDeUmaFalha) {
    std::vector<int> profundidades;
    int profundidadeFim = -1;
    provider.BeforeUpdateRecord = [&](TipoAtualizacao, const Alteracao&, bool&) {
        profundidades.push_back(con->Profundidade());
    };
    provider.AfterApplyUpdates = [&](TnClientDataSet&) { profundidadeFim = con->Profundidade(); };
    int erros = 0;
    int trocas = 0;
    provider.OnUpdateError = [&](const Alteracao& a, const std::exception&) {
        ++erros;
        EXPECT_EQ(provider.PegarValorDelta(a, "CODIGO", false), Variant(10));
        return AcaoReconciliacao::Levantar;
    };
    provider.AoChaveDuplicada = [&](TnClientDataSet& d, const Alteracao&) {
        ++trocas;
        d.FieldByName("CODIGO").SetValue(Variant(20));
        return true;
    };
    int falhas = -1;
    const auto aplicar = [&] {
        profundidades.clear();
        profundidadeFim = -1;
        // The first callback is the attempt that tolerates no failure, the second the run row by
        // row in which failures are counted. The list names the provider whose settings and hooks
        // are adjusted meanwhile.
        AplicarSemSavepointPorLinha(
            *con, {&provider}, [&] { falhas = provider.ApplyUpdates(ds, 0); },
            [&] { falhas = provider.ApplyUpdates(ds, -1); });
    };

    Inserir(7, "Boa");
    Inserir(8, "Também boa");
    aplicar();
    EXPECT_EQ(falhas, 0);
    // SQLite keeps a savepoint per row: it costs no round trip there.
    const int linha = profundidadeFim + (con->GetDialeto() == Dialeto::SQLite ? 1 : 0);
    EXPECT_EQ(profundidades, (std::vector<int>{linha, linha}));
    EXPECT_EQ(erros + trocas, 0);
    EXPECT_EQ(ds.ChangeCount(), 0);

    // Row 9 is good, key 1 is taken and gets 20 from the hook, and row 10 fails because of its
    // null name. The result is one replacement and one reported failure.
    Inserir(9, "Nova");
    Inserir(1, "Chave tomada");
    Inserir(10, Variant()); // NOME is NOT NULL
    aplicar();
    EXPECT_EQ(falhas, 1);
    // Exactly one call to each handler means that an attempt that was undone did not also report
    // to them. Otherwise the caller would count failures twice or draw two keys.
    EXPECT_EQ(trocas, 1);
    EXPECT_EQ(erros, 1);
    EXPECT_EQ(NaTabela(), (std::map<int, std::string>{{1, "Caneta"},
                                                      {2, "Lápis"},
                                                      {3, "Borracha"},
                                                      {7, "Boa"},
                                                      {8, "Também boa"},
                                                      {9, "Nova"},
                                                      {20, "Chave tomada"}}));
    EXPECT_EQ(ds.ChangeCount(), 1);
    // Only the last depth is compared, because the list may also hold entries from an attempt that
    // was undone.
    EXPECT_EQ(profundidades.back(), profundidadeFim + 1) << "row by row, each in its savepoint";
    EXPECT_TRUE(provider.OnUpdateError && provider.AoChaveDuplicada) << "the hooks are back";
}

// Table and key names are checked when the provider is constructed, as they become part of the SQL
// text and cannot be bound as parameters. An empty key is refused too, since no row could be
// identified without one.
TEST_F(TnDataSetProviderTest, NomesQueNaoSaoIdentificadoresSaoRecusados) {
    EXPECT_THROW(TnDataSetProvider(*con, "ITEMPROV; DROP TABLE X", {"CODIGO"}), ENError);
    EXPECT_THROW(TnDataSetProvider(*con, "ITEMPROV", {"CODIGO = 1 OR 1"}), ENError);
    EXPECT_THROW(TnDataSetProvider(*con, "ITEMPROV", {}), ENError);
    Inserir(4, "Régua");
    // The name is well formed, so construction succeeds; that the table does not exist is found
    // only when applying.
    TnDataSetProvider semTabela(*con, "NAOEXISTE", {"CODIGO"});
    EXPECT_THROW(semTabela.ApplyUpdates(ds), ENError);
    // STATUS is a column of the table but not a field of ds, so the provider has no value to
    // identify the row with. This also shows up only when applying, and the change stays pending.
    TnDataSetProvider chaveFora(*con, "ITEMPROV", {"STATUS"});
    EXPECT_THROW(chaveFora.ApplyUpdates(ds), ENError);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

// ---- GravarCDS ----

class GravarCDSTest : public TnDataSetProviderTest {
protected:
    // A dataset built in memory: 2 exists in the table, 20 and 21 do not.
    void SetUp() override {
        // The base class creates the table and its three rows, which GravarCDS then updates or
        // leaves alone.
        TnDataSetProviderTest::SetUp();
        novo.AddField("CODIGO", TipoCampo::Integer);
        novo.AddField("NOME", TipoCampo::String, 40);
        novo.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
        novo.AddField("STATUS", TipoCampo::Smallint);
        novo.CreateDataSet();
        for (const auto& [codigo, nome, valor] : std::vector<std::tuple<int, const char*, const char*>>{
                 {2, "Lápis novo", "5.00"}, {20, "Grampo", "0.10"}, {21, "Clipe", "0.05"}}) {
            novo.Append();
            novo.FieldByName("CODIGO").SetValue(codigo);
            novo.FieldByName("NOME").SetValue(nome);
            novo.FieldByName("VALOR").SetValue(Decimal::Parse(valor));
            novo.FieldByName("STATUS").SetValue(3);
            novo.Post();
        }
    }

    std::string Linha(int codigo) {
        // Returns name, value and status joined by bars, such as "Lápis|0,80|0", with a comma as
        // decimal separator. A key that is not in the table gives "-".
        auto v = TnDMSQLDataSet(*con).PegarValoresCampo("ITEMPROV", "NOME, VALOR, STATUS", "CODIGO = :pC",
                                                        {codigo});
        return v.empty()
                   ? "-"
                   : v[0].AsString() + "|" + v[1].AsDecimal().ToStringBR(2, false) + "|" + v[2].AsString();
    }

    TnClientDataSet novo;
};

// GravarCDS writes the rows of a dataset by key, updating those that exist and inserting the
// others. The result counts the rows written, so with updates turned off the existing row 2 is
// left out and 2 is returned instead of 3.
TEST_F(GravarCDSTest, AtualizaOuIncluiConformeAsOpcoes) {
    struct Caso {
        const char* nome;
        bool atualizar;
        OpcoesGravarCDS opcoes;
        std::int64_t gravados;
        std::string linha2, linha20;
    };
    const std::vector<Caso> casos = {
        {"upsert", true, {}, 3, "Lápis novo|5,00|3", "Grampo|0,10|3"},
        {"só novos", false, {}, 2, "Lápis|0,80|0", "Grampo|0,10|3"},
        {"valor preservado na atualização",
         true,
         {.camposNaoAtualizar = {"valor"}},
         3,
         "Lápis novo|0,80|3",
         "Grampo|0,10|3"},
        {"status nunca gravado",
         true,
         {.camposNaoGravar = {"STATUS"}},
         3,
         "Lápis novo|5,00|0",
         "Grampo|0,10|0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Brings the table back to the state before the first case. Otherwise rows 20 and 21 would
        // exist and be updated or skipped instead of inserted.
        con->ExecuteDirect("DELETE FROM ITEMPROV WHERE CODIGO >= 20");
        con->ExecuteDirect("UPDATE ITEMPROV SET NOME = 'Lápis', VALOR = 0.80, STATUS = 0 WHERE CODIGO = 2");
        EXPECT_EQ(GravarCDS(*con, "ITEMPROV", novo, c.atualizar, {"CODIGO"}, c.opcoes), c.gravados);
        EXPECT_EQ(Linha(2), c.linha2);
        EXPECT_EQ(Linha(20), c.linha20);
        EXPECT_EQ(Linha(21).substr(0, 6), "Clipe|");
        EXPECT_FALSE(con->InTransaction());
    }
}

TEST_F(GravarCDSTest, ValoresGeradosAntesDaGravacao) {
    // The filter hides row 2, and GravarCDS only goes through visible rows.
    novo.SetFilter("CODIGO >= 20");
    novo.SetFiltered(true);
    // The dataset's own CODIGO is kept out so that the generated one can take its place without
    // the column appearing twice.
    OpcoesGravarCDS opcoes{.camposNaoGravar = {"CODIGO"}};
    // Runs for each row before it is written and adds column values that the dataset does not
    // supply. The generated value also serves as the key: row 20 is looked up and inserted as 120,
    // row 21 as 121.
    opcoes.preencherValores = [&](TnClientDataSet& linha, CamposValores& valores) {
        valores.emplace_back("CODIGO", Variant(100 + linha.FieldByName("CODIGO").AsInteger()));
    };
    EXPECT_EQ(GravarCDS(*con, "ITEMPROV", novo, true, {"CODIGO"}, opcoes), 2);
    EXPECT_EQ(Linha(120), "Grampo|0,10|3");
    EXPECT_EQ(Linha(121), "Clipe|0,05|3");
    EXPECT_EQ(Linha(20), "-") << "only the visible rows, under their generated key";
    EXPECT_EQ(Linha(2), "Lápis|0,80|0");
}

// Without a list, the first error raises and undoes the rows written before it. With a list, each
// failing row adds a message and the others are still written.
TEST_F(GravarCDSTest, ErrosListadosOuOPrimeiroLevanta) {
    ASSERT_TRUE(novo.Locate("CODIGO", {20}));
    novo.Edit();
    novo.FieldByName("NOME").Clear(); // NOT NULL in the table
    novo.Post();

    EXPECT_THROW(GravarCDS(*con, "ITEMPROV", novo, true, {"CODIGO"}), EBancoDados);
    // Row 2 comes before the failing row 20, so its old value shows that an update already made
    // was rolled back.
    EXPECT_EQ(Linha(2), "Lápis|0,80|0") << "nothing is written when the first error raises";
    EXPECT_EQ(Linha(21), "-");

    std::vector<std::string> erros;
    EXPECT_EQ(GravarCDS(*con, "ITEMPROV", novo, true, {"CODIGO"}, {.erros = &erros}), 2);
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("CODIGO = 20"), std::string::npos) << erros[0];
    EXPECT_EQ(Linha(2), "Lápis novo|5,00|3");
    EXPECT_EQ(Linha(21), "Clipe|0,05|3");

    // A key field that the dataset lacks, or a table name that is not an identifier, raises an
    // ENError before any row is written.
    EXPECT_THROW(GravarCDS(*con, "ITEMPROV", novo, true, {"CODIGO", "NAOEXISTE"}), ENError);
    EXPECT_THROW(GravarCDS(*con, "ITEMPROV x", novo, true, {"CODIGO"}), ENError);
}

// Rows go to the connection named in the options, while the one passed first stays untouched. The
// destination table starts empty, so all three rows are inserted, including key 2.
TEST_F(GravarCDSTest, GravaNaConexaoDeDestino) {
    teste::BancoTeste outroBanco;
    auto destino = outroBanco.Conectar();
    GarantirEsquema(*destino, {TabelaItens()});
    EXPECT_EQ(GravarCDS(*con, "ITEMPROV", novo, true, {"CODIGO"}, {.conexaoDestino = destino.get()}), 3);
    EXPECT_EQ(TnDMSQLDataSet(*destino).PegarQtdRegistro("ITEMPROV"), 3);
    EXPECT_EQ(Linha(20), "-");
}

// A failing row is named by its key as users read it: a date in the key as dd/mm/yyyy, not in the
// database's ISO form.
TEST(DatasNasMensagensTest, ChaveDaLinhaQueFalha) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    GarantirEsquema(
        *con,
        {{.nome = "COTACAOPROV",
          .colunas =
              {{.nome = "CODIGO", .tipo = TipoColuna::Integer, .notNull = true},
               {.nome = "DATA", .tipo = TipoColuna::Date, .notNull = true},
               {.nome = "VALOR", .tipo = TipoColuna::Decimal, .tamanho = 18, .escala = 4, .notNull = true}},
          .chavePrimaria = {"CODIGO", "DATA"}}});
    con->ExecuteDirect("INSERT INTO COTACAOPROV (CODIGO, DATA, VALOR) VALUES (1, :pD, 5)",
                       {Data(2025, 12, 31)});
    TnClientDataSet ds;
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.AddField("DATA", TipoCampo::Date);
    ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 4);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("CODIGO").SetValue(1);
    ds.FieldByName("DATA").SetValue(Data(2025, 12, 31));
    ds.FieldByName("VALOR").SetValue(Decimal::Parse("5.1"));
    ds.Post();

    // The row's key is already in the table.
    TnDataSetProvider provider{*con, "COTACAOPROV", {"CODIGO", "DATA"}};
    // The date is part of the key, so it has to appear in the message for the user to find the
    // row.
    EXPECT_THROW(provider.ApplyUpdates(ds), EBancoDados);
    EXPECT_NE(provider.UltimoErro().find("DATA = 31/12/2025"), std::string::npos) << provider.UltimoErro();

    // A value the table refuses, on a row of a new key.
    ds.Edit();
    ds.FieldByName("DATA").SetValue(Data(2026, 1, 2));
    ds.FieldByName("VALOR").Clear();
    ds.Post();
    std::vector<std::string> erros;
    // The one row fails, so none is written and the list receives its message.
    EXPECT_EQ(GravarCDS(*con, "COTACAOPROV", ds, true, {"CODIGO", "DATA"}, {.erros = &erros}), 0);
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("DATA = 02/01/2026"), std::string::npos) << erros[0];
}

// A value a field refuses is quoted as users type it.
TEST(DatasNasMensagensTest, ValorRecusadoPeloCampo) {
    struct Caso {
        Variant valor;
        TipoCampo tipo;
        std::string citado;
    };
    const Caso casos[] = {
        {Variant(Data(2025, 12, 31)), TipoCampo::Integer, "\"31/12/2025\""},
        {Variant(DataHora(Data(2026, 1, 2), 10, 30, 0)), TipoCampo::FMTBcd, "\"02/01/2026 10:30:00\""},
        {Variant(std::string("dez")), TipoCampo::Integer, "\"dez\""},
    };
    for (const auto& c : casos) {
        try {
            ConverterParaCampo(c.valor, c.tipo, 2, "QUANTIDADE");
            ADD_FAILURE() << c.citado << " should be refused";
        } catch (const EnField& e) {
            EXPECT_NE(std::string(e.what()).find(c.citado), std::string::npos) << e.what();
        }
    }
}

// A refused date names no column and no ISO date: the field travels with it, its caption names it.
TEST(ConversaoCampo, DataRecusadaComoOUsuarioEscreve) {
    const std::pair<Variant, const char*> casos[] = {
        {Variant(std::string("2026-13-32")), "Data inválida: 32/13/2026"},
        {Variant(std::string("31/02/2026")), "Data inválida: 31/02/2026"},
        {Variant(std::string("ontem")), "Data inválida: ontem"},
    };
    for (const auto& [valor, mensagem] : casos) {
        for (const auto tipo : {TipoCampo::Date, TipoCampo::DateTime}) {
            try {
                ConverterParaCampo(valor, tipo, -1, "DATALCTOCTB");
                ADD_FAILURE() << valor.AsString() << " should be refused";
            } catch (const EnField& e) {
                EXPECT_EQ(e.Campo(), "DATALCTOCTB");
                EXPECT_EQ(std::string(e.what()), mensagem);
            }
        }
    }
    // A year of two digits is accepted, and 26 is read as 2026.
    EXPECT_EQ(ConverterParaCampo(Variant(std::string("31/12/26")), TipoCampo::Date, -1, "D").AsData(),
              Data(2026, 12, 31));
}

} // namespace
} // namespace fw
