// Loading a dataset from a query; runs on SQLite and, with VORN_TEST_DB, on PostgreSQL.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

// Gives each test a fresh TIPOS table with one column per supported type and three rows that the
// tests pick out by CODIGO: row 1 has every column filled, row 2 has only its key, and row 3 holds
// zeros, empty texts and false. Expected counts, sums and positions in the tests below rest on
// exactly these rows, so a change here has to be carried through all of them.
class TnClientDataSetBancoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        const bool pg = banco.EhPostgres();
        con->ExecuteDirect(
            std::string("CREATE TABLE TIPOS (CODIGO INTEGER NOT NULL PRIMARY KEY, CHAVE BIGINT, "
                        "PEQUENO SMALLINT, VALOR NUMERIC(18,2), TAXA NUMERIC(20,18), "
                        "QUANTIA NUMERIC(38,2), DATA DATE, MOMENTO TIMESTAMP, HORA TIME, "
                        "NOME VARCHAR(40), OBS TEXT, ATIVO BOOLEAN, FATOR DOUBLE PRECISION, "
                        "ARQUIVO ") +
            (pg ? "BYTEA" : "BLOB") + ")");
        // The INSERT names no columns, so the parameters must follow the column order of the
        // CREATE TABLE above.
        const std::string sql =
            "INSERT INTO TIPOS VALUES (:pCodigo, :pChave, :pPequeno, :pValor, :pTaxa, :pQuantia, "
            ":pData, :pMomento, :pHora, :pNome, :pObs, :pAtivo, :pFator, :pArquivo)";
        // The 38-digit amount goes in only on PostgreSQL; otherwise a 12-digit one is stored, and
        // the expected value further down makes the same choice. The name carries an apostrophe
        // and an accent, so it also exercises parameter binding and text encoding.
        con->ExecuteDirect(sql, {1, 9007199254740993LL, -7, Decimal::Parse("1234.56"), Decimal::Parse("12.5"),
                                 Decimal::Parse(pg ? quantiaPG : "1234567890.12"), Data(2024, 2, 29),
                                 DataHora(Data(2024, 12, 31), 23, 59, 58), "10:30:00", "Aluguel d'Ávila",
                                 std::string(300, 'x'), true, 0.25, Bytes{0, 1, 255}});
        con->ExecuteDirect(sql, {2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr});
        // The zeros and empty texts sit beside null date and time columns, so a load that mixes up
        // null and zero shows up in this row.
        con->ExecuteDirect(sql, {3, 0, 0, Decimal(0), Decimal(0), Decimal(0), nullptr, nullptr, nullptr, "",
                                 "", false, 0.0, Bytes{}});
    }

    // 36 digits before the point and 2 after: exactly the 38 that NUMERIC(38,2) can hold.
    static constexpr const char* quantiaPG = "123456789012345678901234567890123456.78";
    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, then the database it came from.
    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con;
};

// Opens the query once with the event handlers already in place, then checks the field types, each
// of the three rows in turn, and last the change log after an edit. The ORDER BY is what lets
// First and Next stand for rows 1, 2 and 3.
TEST_F(TnClientDataSetBancoTest, CarregaCadaTipoComSeusValores) {
    TnClientDataSet ds;
    // FAIL only records the failure and returns from the handler, so the load itself goes on and
    // the later checks still run.
    ds.SetEvento(Evento::BeforeInsert, [](TnClientDataSet&) { FAIL() << "loading does not insert"; });
    ds.SetEvento(Evento::BeforePost, [](TnClientDataSet&) { FAIL() << "loading does not post"; });
    int aberturas = 0;
    ds.SetEvento(Evento::AfterOpen, [&](TnClientDataSet&) { ++aberturas; });
    ds.Abrir(*con, "SELECT * FROM TIPOS WHERE CODIGO >= :pCodigo ORDER BY CODIGO", {1});
    EXPECT_EQ(aberturas, 1);
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.State(), EstadoDataSet::Browse);

    // What the opened query should report for each column; a scale of -1 is expected wherever the
    // type is not a decimal one.
    struct Tipo {
        const char* campo;
        TipoCampo tipo;
        int tamanho;
        int escala;
    };
    for (const auto& t : std::vector<Tipo>{{"CODIGO", TipoCampo::Integer, 0, -1},
                                           {"CHAVE", TipoCampo::Largeint, 0, -1},
                                           {"PEQUENO", TipoCampo::Smallint, 0, -1},
                                           {"VALOR", TipoCampo::FMTBcd, 18, 2},
                                           {"TAXA", TipoCampo::FMTBcd, 20, 18},
                                           {"DATA", TipoCampo::Date, 0, -1},
                                           {"MOMENTO", TipoCampo::DateTime, 0, -1},
                                           {"HORA", TipoCampo::Time, 0, -1},
                                           {"NOME", TipoCampo::String, 40, -1},
                                           {"ATIVO", TipoCampo::Boolean, 0, -1},
                                           {"FATOR", TipoCampo::Float, 0, -1},
                                           {"ARQUIVO", TipoCampo::Blob, 0, -1}}) {
        const TnField& f = ds.FieldByName(t.campo);
        EXPECT_EQ(f.Tipo(), t.tipo) << t.campo;
        EXPECT_EQ(f.Tamanho(), t.tamanho) << t.campo;
        EXPECT_EQ(f.Escala(), t.escala) << t.campo;
    }
    // Checked apart from the table above, since any text type is accepted for OBS.
    EXPECT_TRUE(EhTipoTexto(ds.FieldByName("OBS").Tipo()));

    ds.First();
    EXPECT_EQ(ds.FieldByName("CODIGO").Value(), Variant(1));
    // This is 2^53 + 1, which a double cannot represent: a value passed through floating point
    // would come back ending in 992.
    EXPECT_EQ(ds.FieldByName("CHAVE").AsInt64(), 9007199254740993LL);
    EXPECT_EQ(ds.FieldByName("PEQUENO").AsInteger(), -7);
    EXPECT_EQ(ds.FieldByName("VALOR").AsDecimal().ToString(), "1234.56");
    // 12.5 at 18 places does not fit an int64 mantissa: it comes back exact all the same.
    EXPECT_EQ(ds.FieldByName("TAXA").AsDecimal().ToString(), "12.500000000000000000");
    EXPECT_EQ(ds.FieldByName("QUANTIA").AsDecimal().ToString(),
              banco.EhPostgres() ? quantiaPG : "1234567890.12");
    EXPECT_EQ(ds.FieldByName("DATA").Value(), Variant(Data(2024, 2, 29)));
    EXPECT_EQ(ds.FieldByName("MOMENTO").AsDataHora(), DataHora(Data(2024, 12, 31), 23, 59, 58));
    EXPECT_EQ(ds.FieldByName("HORA").AsString(), "10:30:00");
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Aluguel d'Ávila");
    EXPECT_EQ(ds.FieldByName("OBS").AsString(), std::string(300, 'x'));
    EXPECT_EQ(ds.FieldByName("ATIVO").Value(), Variant(true));
    // 0.25 is exact in binary, so plain equality is enough here.
    EXPECT_EQ(ds.FieldByName("FATOR").AsFloat(), 0.25);
    EXPECT_EQ(ds.FieldByName("ARQUIVO").Value().AsBlob(), (Bytes{0, 1, 255}));

    ds.Next();
    for (auto& f : ds.Fields())
        if (!MesmoTexto(f.Nome(), "CODIGO")) {
            EXPECT_TRUE(f.IsNull()) << f.Nome();
        }

    ds.Next(); // zeros and empty texts are not nulls
    // DATA, MOMENTO and HORA are missing from the list because row 3 stores null in them.
    for (const char* campo :
         {"CHAVE", "PEQUENO", "VALOR", "TAXA", "QUANTIA", "NOME", "OBS", "ATIVO", "FATOR"})
        EXPECT_FALSE(ds.FieldByName(campo).IsNull()) << campo;
    EXPECT_EQ(ds.FieldByName("TAXA").AsDecimal().ToString(), "0.000000000000000000");
    EXPECT_EQ(ds.FieldByName("ATIVO").Value(), Variant(false));

    // Loaded rows are the base of the change log.
    ds.SetEvento(Evento::BeforePost, nullptr);
    // The cursor is still on row 3; the edit needs row 1, whose TAXA is 12.5.
    ds.First();
    ds.Edit();
    // Text with a decimal comma is converted to the field's own scale: "0,1" is read back below
    // with 18 decimal places.
    ds.FieldByName("TAXA").SetValue("0,1");
    ds.Post();
    auto delta = ds.Delta();
    ASSERT_EQ(delta.size(), 1u);
    // The values are indexed by field position: CODIGO 0, CHAVE 1, PEQUENO 2, VALOR 3, TAXA 4.
    EXPECT_EQ(delta[0].antigos[4].AsDecimal().ToString(), "12.500000000000000000");
    EXPECT_EQ(delta[0].novos[4].AsDecimal().ToString(), "0.100000000000000000");
}

TEST_F(TnClientDataSetBancoTest, ColunasCalculadasPelaConsulta) {
    TnClientDataSet ds;
    // COUNT(*) takes in all three rows, while SUM and MAX skip the nulls of row 2: 1234.56 + 0
    // gives the total.
    ds.Abrir(*con, "SELECT COUNT(*) AS QTD, SUM(VALOR) AS TOTAL, MAX(NOME) AS MAIOR FROM TIPOS");
    EXPECT_EQ(ds.FieldByName("QTD").AsInt64(), 3);
    EXPECT_EQ(ds.FieldByName("TOTAL").AsDecimal(), Decimal::Parse("1234.56"));
    EXPECT_EQ(ds.FieldByName("MAIOR").AsString(), "Aluguel d'Ávila");
    // Repeated names are told apart.
    ds.Abrir(*con,
             "SELECT A.CODIGO, B.CODIGO FROM TIPOS A JOIN TIPOS B ON B.CODIGO = A.CODIGO + 1 ORDER BY 1");
    // The join pairs CODIGO 1 with 2 and 2 with 3, so the first row has 2 in its second column.
    ASSERT_EQ(ds.FieldCount(), 2);
    EXPECT_TRUE(MesmoTexto(ds.Fields()[1].Nome(), "CODIGO_1")) << ds.Fields()[1].Nome();
    EXPECT_EQ(ds.FieldByName("CODIGO_1").AsInteger(), 2);
}

TEST_F(TnClientDataSetBancoTest, CamposProprioseCalculadosNaAbertura) {
    TnClientDataSet ds;
    ds.AddCalcField("ROTULO", TipoCampo::String, 60);
    // The handler finds its fields by name, so it still works when the second query below returns
    // them in another order.
    ds.SetEvento(Evento::OnCalcFields, [](TnClientDataSet& d) {
        d.FieldByName("ROTULO").SetValue(d.FieldByName("CODIGO").AsString() + "-" +
                                         d.FieldByName("NOME").AsString());
    });
    ds.Abrir(*con, "SELECT CODIGO, NOME FROM TIPOS ORDER BY CODIGO");
    EXPECT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.Fields()[2].Nome(), "ROTULO") << "the query's fields first";
    EXPECT_EQ(ds.FieldByName("ROTULO").AsString(), "1-Aluguel d'Ávila");
    // Reopening with another query replaces the query's fields and keeps the screen's.
    ds.Abrir(*con, "SELECT NOME, CODIGO, VALOR FROM TIPOS WHERE CODIGO = :pCodigo", {2});
    EXPECT_EQ(ds.FieldCount(), 4);
    // Row 2 has a null NOME, which AsString turns into an empty text after the dash.
    EXPECT_EQ(ds.FieldByName("ROTULO").AsString(), "2-");
    ds.Close();
    // Closing drops the three fields that came from the query and leaves only ROTULO.
    EXPECT_EQ(ds.FieldCount(), 1);

    // Fields of its own: filled by name, in their own types; other columns are left out.
    TnClientDataSet proprio;
    // Lower case on purpose: the field must still be matched to the VALOR column. Its scale of 4
    // turns 1234.56 into 1234.5600.
    proprio.AddField("valor", TipoCampo::FMTBcd, 18, 4);
    proprio.AddField("CODIGO", TipoCampo::Largeint);
    proprio.AddField("DATA", TipoCampo::String, 10);
    proprio.Abrir(*con, "SELECT * FROM TIPOS ORDER BY CODIGO");
    EXPECT_EQ(proprio.FieldCount(), 3);
    EXPECT_EQ(proprio.FieldByName("VALOR").AsDecimal().ToString(), "1234.5600");
    EXPECT_EQ(proprio.FieldByName("CODIGO").Value(), Variant(1LL));
    // The date arrives in a text field in year-month-day form, which takes exactly the 10
    // characters declared.
    EXPECT_EQ(proprio.FieldByName("DATA").AsString(), "2024-02-29");
    proprio.Close();
    EXPECT_EQ(proprio.FieldCount(), 3) << "fields of its own stay";
    proprio.AddField("FALTA", TipoCampo::Integer);
    try {
        proprio.Abrir(*con, "SELECT * FROM TIPOS");
        // Reached only if the open does not throw; FAIL then leaves the test at once.
        FAIL() << "a field of its own must be in the query";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("FALTA"), std::string::npos) << e.what();
    }
    // The failed open must leave the dataset closed, not half loaded.
    EXPECT_FALSE(proprio.Active());
}

TEST_F(TnClientDataSetBancoTest, CarregarDeUmComandoAberto) {
    // Row 2 is left out for its null VALOR, but row 3 stays because zero is not null, hence two
    // rows.
    auto cmd = con->Preparar("SELECT CODIGO, VALOR FROM TIPOS WHERE VALOR IS NOT NULL ORDER BY CODIGO");
    // The command is opened here, before Carregar reads its rows.
    cmd->Abrir();
    TnClientDataSet ds;
    ds.Carregar(*cmd);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.SumFloatValue("VALOR"), Decimal::Parse("1234.56"));
    // FindKey searches by the index fields, so VALOR has to be the index before the key, again a
    // text with a decimal comma, is looked up.
    ds.SetIndexFieldNames("VALOR");
    EXPECT_TRUE(ds.FindKey({"1234,56"}));
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 1);
}

} // namespace
} // namespace fw
