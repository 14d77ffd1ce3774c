// The request store on the real database (SQLite, or PostgreSQL with VORN_TEST_DB): whole datasets kept
// under a number, inside the caller's transaction.

#include "framework/dm/TnUtilRequestTemp.h"

#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Textos = std::vector<std::string>;

class TnUtilRequestTempTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* tabela = RegistroEsquema::Instancia().Achar("REQUESTTEMP");
        ASSERT_NE(tabela, nullptr);
        // The table is created from its registered definition, on the same connection the stores
        // under test use.
        GarantirEsquema(*con, {*tabela});
        ds.AddField("CONTACTB", TipoCampo::Largeint);
        ds.AddField("DESCRICAO", TipoCampo::String, 60);
        ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
        ds.AddField("DATA", TipoCampo::Date);
        ds.CreateDataSet();
        Linha(1, "Caixa", "10.25", Data(2024, 1, 31));
        // The awkward row: both kinds of quote in the text, a value of 14 digits and a null date,
        // which have to come back unchanged.
        Linha(2, "Bancos 'conta' \"x\"", "123456789012.34", Data());
    }

    // Appends one row. A null date leaves the field unset, so it is stored as null.
    void Linha(std::int64_t conta, const char* descricao, const char* valor, Data data) {
        ds.Append();
        ds.FieldByName("CONTACTB").SetValue(conta);
        ds.FieldByName("DESCRICAO").SetValue(descricao);
        ds.FieldByName("VALOR").SetValue(Decimal::Parse(valor));
        if (!data.IsNull()) ds.FieldByName("DATA").SetValue(data);
        ds.Post();
    }

    // Flattens each row to one text, its fields joined by "|", so two datasets compare with a
    // single check. Null fields become "null", which keeps them apart from empty texts.
    static Textos Linhas(TnClientDataSet& d) {
        Textos linhas;
        d.ForEach([&](TnClientDataSet& x) {
            std::string linha;
            for (TnField& f : x.Fields())
                linha += (linha.empty() ? "" : "|") + (f.IsNull() ? std::string("null") : f.AsString());
            linhas.push_back(linha);
        });
        return linhas;
    }

    // Counts on the same connection, so it also sees rows written in a transaction that is still
    // open.
    std::int64_t Quantidade() {
        return con->ExecuteQuery("SELECT COUNT(*) FROM REQUESTTEMP")->Valor(0, 0).AsInt64();
    }

    // Members are destroyed in reverse order, so the connection has to be declared after the
    // database it belongs to.
    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con = banco.Conectar();
    TnClientDataSet ds;
};

TEST_F(TnUtilRequestTempTest, GuardaLeAtualizaEApaga) {
    TnUtilRequestTemp store(*con);
    const auto id = store.SaveTempData(ds);
    const auto outro = store.SaveTempData(ds);
    EXPECT_NE(id, outro);

    auto lido = store.GetTempDataCDS(id);
    // A number without data gives a dataset that is not active, rather than a null pointer or an
    // exception.
    ASSERT_TRUE(lido->Active());
    EXPECT_EQ(Linhas(*lido), Linhas(ds));
    // These reads need the cursor on the first row, after Linhas has walked the whole set.
    EXPECT_EQ(lido->FieldByName("VALOR").AsDecimal(), Decimal::Parse("10.25"));
    EXPECT_EQ(lido->FieldByName("DATA").AsData(), Data(2024, 1, 31));
    // The field definitions are kept along with the rows: DESCRICAO still has its size of 60.
    EXPECT_EQ(lido->FieldByName("DESCRICAO").Tamanho(), 60);

    // Removes the "Bancos" row, so the update leaves one row under this number while the other
    // copy keeps two.
    ds.Last();
    ds.Delete();
    store.UpdateTempData(id, ds);
    EXPECT_EQ(store.GetTempDataCDS(id)->RecordCount(), 1);
    EXPECT_EQ(store.GetTempDataCDS(outro)->RecordCount(), 2);

    store.DeleteTempData(id);
    EXPECT_FALSE(store.GetTempDataCDS(id)->Active());
    // Deleting a missing number is accepted, but updating one throws and does not create it. The
    // one record left is the second copy.
    EXPECT_NO_THROW(store.DeleteTempData(id));
    EXPECT_THROW(store.UpdateTempData(id, ds), ENError);
    EXPECT_EQ(Quantidade(), 1);
}

TEST_F(TnUtilRequestTempTest, EscritasSeguemATransacaoDoChamador) {
    TnUtilRequestTemp store(*con);
    const auto mantido = store.SaveTempData(ds);
    con->StartTransaction();
    const auto desfeito = store.SaveTempData(ds);
    store.DeleteTempData(mantido);
    EXPECT_EQ(Quantidade(), 1);
    con->RollBack();
    // The count is 1 both before and after the rollback, for different records: first the new one,
    // then the restored one. The two reads below tell them apart.
    EXPECT_EQ(Quantidade(), 1);
    EXPECT_TRUE(store.GetTempDataCDS(mantido)->Active());
    EXPECT_FALSE(store.GetTempDataCDS(desfeito)->Active());

    // A failed update inside the caller's transaction leaves the transaction usable.
    con->StartTransaction();
    EXPECT_THROW(store.UpdateTempData(desfeito, ds), ENError);
    const auto novo = store.SaveTempData(ds);
    con->Commit();
    EXPECT_TRUE(store.GetTempDataCDS(novo)->Active());
    EXPECT_EQ(Quantidade(), 2);
}

// Data not written for longer than the limit belongs to a flow the user left: removed; the rest stays.
TEST_F(TnUtilRequestTempTest, ExpiradosSaoExcluidos) {
    TnUtilRequestTemp temp(*con);
    const auto antigo = temp.SaveTempData(ds);
    const auto recente = temp.SaveTempData(ds);
    // Ages one record by writing its change date directly, as the store offers no call here to set
    // it.
    con->ExecuteDirect("UPDATE REQUESTTEMP SET DATAALTERACAO = :pData WHERE IDREQUEST = :pId",
                       {DataHora(Data(2020, 1, 1)), antigo});
    // The limit is a moment, now less 24 hours in milliseconds, and the result is the number of
    // records removed. The 2020 record falls before it and the other does not.
    EXPECT_EQ(temp.ExcluirExpirados(DataHora::Agora().AddMilissegundos(-24LL * 60 * 60 * 1000)), 1);
    EXPECT_FALSE(temp.GetTempDataCDS(antigo)->Active());
    EXPECT_TRUE(temp.GetTempDataCDS(recente)->Active());
    temp.UpdateTempData(recente, ds);
    EXPECT_EQ(temp.ExcluirExpirados(DataHora::Agora().AddMilissegundos(-60 * 1000)), 0) << "just written";
}

} // namespace
} // namespace fw
