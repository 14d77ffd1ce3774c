/*
 * Checks the named actions that CriarAcoesDataSet puts in a TnActionList to drive a dataset, and
 * HabilitaDesabilitaActions, which switches them by ordinal or by name. The fixture binds a
 * one-field dataset and a counting callback to the list; the tests run actions by name and read
 * the dataset's state, its records and the counter to see the effect.
 */
#include "framework/dm/AcoesDataSet.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnActionList.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class AcoesDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.AddField("CODIGO", TipoCampo::Integer);
        ds.CreateDataSet();
        CriarAcoesDataSet(lista, ds, [this] { ++atualizacoes; });
    }

    TnClientDataSet ds;
    TnActionList lista;
    int atualizacoes = 0;
};

TEST_F(AcoesDataSetTest, AcoesOperamODataset) {
    ASSERT_TRUE(lista.ExecutarAction("actDataSetInsert"));
    EXPECT_EQ(ds.State(), EstadoDataSet::Insert);
    ds.FieldByName("CODIGO").SetValue(1);
    lista.ExecutarAction("actDataSetPost");
    EXPECT_EQ(ds.RecordCount(), 1);
    lista.ExecutarAction("actDataSetEdit");
    // The edit overwrites 1 with 2, and Cancel has to bring the posted 1 back.
    ds.FieldByName("CODIGO").SetValue(2);
    lista.ExecutarAction("actDataSetCancel");
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 1);
    lista.ExecutarAction("actDataSetRefresh");
    EXPECT_EQ(atualizacoes, 1);
    lista.ExecutarAction("actDataSetDelete");
    EXPECT_TRUE(ds.IsEmpty());

    // Without a way to refresh there is no refresh action.
    TnActionList semAtualizar;
    CriarAcoesDataSet(semAtualizar, ds);
    // Insert, Delete, Edit, Post and Cancel; the sixth action exists only when a callback is
    // given.
    EXPECT_EQ(semAtualizar.Count(), 5u);
    EXPECT_EQ(semAtualizar.FindAction("actDataSetRefresh"), nullptr);
    // A list that already holds the actions refuses a second set.
    EXPECT_THROW(CriarAcoesDataSet(semAtualizar, ds), ENError);
}

TEST_F(AcoesDataSetTest, HabilitaPorOrdinalOuNome) {
    HabilitaDesabilitaActions(lista, {0, 1}, false);
    EXPECT_FALSE(lista.Action("actDataSetInsert").Enabled());
    EXPECT_FALSE(lista.Action("actDataSetDelete").Enabled());
    EXPECT_TRUE(lista.Action("actDataSetEdit").Enabled());
    // A disabled action reports false and does not run, so the dataset is still browsing.
    EXPECT_FALSE(lista.ExecutarAction("actDataSetInsert"));
    EXPECT_EQ(ds.State(), EstadoDataSet::Browse);

    HabilitaDesabilitaActions(lista, {std::string("ACTDATASETINSERT"), std::string("actDataSetEdit")}, false);
    EXPECT_FALSE(lista.Action("actDataSetEdit").Enabled());
    HabilitaDesabilitaActions(lista, {0, std::string("actDataSetEdit")}, true);
    EXPECT_TRUE(lista.Action("actDataSetInsert").Enabled());
    EXPECT_TRUE(lista.Action("actDataSetEdit").Enabled());
    EXPECT_FALSE(lista.Action("actDataSetDelete").Enabled());

    // An unknown entry changes nothing.
    for (const auto& errado : std::vector<AcaoDataSet>{2, -1, std::string("actDataSetNada")}) {
        // Entry 0 is valid and comes first, yet Insert stays enabled: the whole list is checked
        // before an action is switched.
        EXPECT_THROW(HabilitaDesabilitaActions(lista, {0, errado}, false), ENError);
        EXPECT_TRUE(lista.Action("actDataSetInsert").Enabled());
    }
}

} // namespace
} // namespace fw
