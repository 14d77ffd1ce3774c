/*
 * Checks how the fields of a data set are tied to the TnField pointers of a plain struct, and how
 * a field definition is applied. A struct pairs names with members in kCampos; MapearFields
 * answers a reference to a map kept per data set and struct type, which stays as first built until
 * MapFree drops it. The tests therefore call MapFree before a mapped data set is destroyed.
 */
#include "framework/data/TnFieldMapper.h"

#include "framework/data/Dicionario.h"

#include <gtest/gtest.h>

#include <array>

namespace fw {
namespace {

// The names differ in case from the fixture's fields on purpose, and the last one matches no
// field, so its pointer must stay null.
struct MapaLcto {
    TnField* CodigoEmpresa = nullptr;
    TnField* ChaveLctoCtb = nullptr;
    TnField* ValorLctoCtb = nullptr;
    TnField* Inexistente = nullptr;
    static constexpr CampoMapa<MapaLcto> kCampos[] = {
        {"codigoEmpresa", &MapaLcto::CodigoEmpresa},
        {"CHAVELCTOCTB", &MapaLcto::ChaveLctoCtb},
        {"ValorLctoCtb", &MapaLcto::ValorLctoCtb},
        {"CAMPOQUENAOEXISTE", &MapaLcto::Inexistente},
    };
};

struct MapaChave {
    TnField* Chave = nullptr;
    // The table may also be a std::array.
    static constexpr std::array kCampos = {CampoMapa<MapaChave>{"chavelctoctb", &MapaChave::Chave}};
};

class TnFieldMapperTest : public ::testing::Test {
protected:
    TnFieldMapperTest() {
        ds_.AddField("CODIGOEMPRESA", TipoCampo::Smallint);
        ds_.AddField("CHAVELCTOCTB", TipoCampo::Integer);
        ds_.AddField("VALORLCTOCTB", TipoCampo::FMTBcd, 18, 2);
        ds_.CreateDataSet();
        // Only the first pair spells out its type; the other braces take theirs from it. Later
        // tests rely on these keys, their order and the amounts.
        for (const auto& [chave, valor] : {std::pair{1, "10.50"}, {2, "20.00"}, {3, "0.25"}}) {
            ds_.Append();
            ds_.FieldByName("CODIGOEMPRESA").SetValue(7);
            ds_.FieldByName("CHAVELCTOCTB").SetValue(chave);
            ds_.FieldByName("VALORLCTOCTB").SetValue(Decimal::Parse(valor));
            ds_.Post();
        }
    }
    // The destructor body runs before ds_ is destroyed, so the map is dropped while its data set
    // still exists.
    ~TnFieldMapperTest() override { MapFree(ds_); }

    TnClientDataSet ds_;
};

TEST_F(TnFieldMapperTest, LigaPorNomeSemDiferenciarCaixa) {
    const auto& m = MapearFields<MapaLcto>(ds_);
    // Addresses are compared: the map must point at the data set's own field objects, not at
    // copies.
    EXPECT_EQ(m.CodigoEmpresa, &ds_.FieldByName("CODIGOEMPRESA"));
    EXPECT_EQ(m.ChaveLctoCtb, &ds_.FieldByName("CHAVELCTOCTB"));
    EXPECT_EQ(m.ValorLctoCtb, &ds_.FieldByName("VALORLCTOCTB"));
    EXPECT_EQ(m.Inexistente, nullptr);
}

TEST_F(TnFieldMapperTest, ValoresSeguemOCursor) {
    const auto& m = MapearFields<MapaLcto>(ds_);
    std::vector<int> chaves;
    Decimal total;
    // The map is taken once, before the loop: the same pointers must read whichever row is
    // current, giving 10.50 + 20.00 + 0.25 = 30.75.
    for (ds_.First(); !ds_.Eof(); ds_.Next()) {
        chaves.push_back(m.ChaveLctoCtb->AsInteger());
        total += m.ValorLctoCtb->AsDecimal();
        EXPECT_EQ(m.CodigoEmpresa->AsInteger(), 7);
    }
    EXPECT_EQ(chaves, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(total, Decimal::Parse("30.75"));

    ds_.First();
    ds_.Edit();
    m.ValorLctoCtb->SetValue(Decimal::Parse("1.00"));
    ds_.Post();
    EXPECT_EQ(ds_.FieldByName("VALORLCTOCTB").AsDecimal(), Decimal::Parse("1.00"));
}

TEST_F(TnFieldMapperTest, UmMapaPorDataSetETipo) {
    const auto& a = MapearFields<MapaLcto>(ds_);
    EXPECT_EQ(&MapearFields<MapaLcto>(ds_), &a);
    const auto& chave = MapearFields<MapaChave>(ds_);
    // Another struct type gets a map of its own, yet both lead to the same field.
    EXPECT_EQ(chave.Chave, a.ChaveLctoCtb);

    TnClientDataSet outro;
    outro.AddField("CHAVELCTOCTB", TipoCampo::Integer);
    outro.CreateDataSet();
    const auto& b = MapearFields<MapaLcto>(outro);
    EXPECT_NE(&b, &a);
    EXPECT_EQ(b.ChaveLctoCtb, &outro.FieldByName("CHAVELCTOCTB"));
    EXPECT_EQ(b.CodigoEmpresa, nullptr);

    MapFree(outro);
    // Dropping the map of one data set must leave the other's at the same address.
    EXPECT_EQ(&MapearFields<MapaLcto>(ds_), &a);
    EXPECT_EQ(a.ChaveLctoCtb, &ds_.FieldByName("CHAVELCTOCTB"));
    // No map is left for this data set by now; a repeated MapFree must be accepted.
    MapFree(outro);
}

TEST_F(TnFieldMapperTest, MapFreeRefazOMapa) {
    TnClientDataSet ds;
    ds.AddField("CODIGOEMPRESA", TipoCampo::Smallint);
    ds.CreateDataSet();
    EXPECT_EQ(MapearFields<MapaLcto>(ds).ChaveLctoCtb, nullptr);
    // Fields added after the first map are seen only once the owner drops it.
    ds.Close();
    ds.AddField("CHAVELCTOCTB", TipoCampo::Integer);
    ds.CreateDataSet();
    // The field exists now, but the map built before it is still the one answered.
    EXPECT_EQ(MapearFields<MapaLcto>(ds).ChaveLctoCtb, nullptr);
    MapFree(ds);
    EXPECT_EQ(MapearFields<MapaLcto>(ds).ChaveLctoCtb, &ds.FieldByName("CHAVELCTOCTB"));
    MapFree(ds);
}

TEST_F(TnFieldMapperTest, AplicarDefinicao) {
    TnField& valor = ds_.FieldByName("VALORLCTOCTB");
    AplicarDefinicao(valor, GetDefinicao("DICVALORCONTABIL"));
    EXPECT_EQ(valor.DisplayLabel(), "Valor");
    EXPECT_EQ(valor.DisplayFormat(), "#,##0.00;(#,##0.00);#,##0.00");
    EXPECT_FALSE(valor.Required());
    EXPECT_TRUE(valor.Visible());

    // No label or format is given here, so those applied above must remain, while the three flags
    // are overwritten.
    AplicarDefinicao(valor, {.required = true, .visible = false, .readOnly = true});
    EXPECT_EQ(valor.DisplayLabel(), "Valor");
    EXPECT_EQ(valor.DisplayFormat(), "#,##0.00;(#,##0.00);#,##0.00");
    EXPECT_TRUE(valor.Required());
    EXPECT_FALSE(valor.Visible());
    EXPECT_TRUE(valor.ReadOnly());

    ds_.Last();
    // The last row holds 0.25; the dot in the format comes out as a decimal comma.
    EXPECT_EQ(valor.DisplayText(), "0,25");
}

} // namespace
} // namespace fw
