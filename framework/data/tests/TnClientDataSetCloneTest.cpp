// Clones sharing the rows, independent copies, visits and aggregates.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/tests/DataSetTeste.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

using teste::Codigos;
using teste::CriarLancamentos;
using teste::LancamentosPadrao;
using teste::Preencher;

// Exercises cursors that share one set of rows, copies that share nothing, and the visits and sums
// made over the visible rows. CloneCDS gives a second cursor on the same storage and change log,
// with its own order, filter, position and handlers; ClonarCDS and CopyDataCDS give separate rows
// instead. The clone tests change a row through one cursor and read the result through the other,
// so the order of the calls is part of what they check. The fixture refills ds before each of its
// tests, while the two plain TESTs build a data set of their own.
class TnClientDataSetCloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        CriarLancamentos(ds);
        // The expected lists depend on these five rows: CONTA is 30, 20, 20, 10, 30 for codes 1 to
        // 5, and ascending VALOR gives 3, 4, 2, 5, 1. Changing the standard rows changes the
        // numbers expected below.
        Preencher(ds, LancamentosPadrao());
    }
    TnClientDataSet ds;
};

TEST_F(TnClientDataSetCloneTest, CloneVeEAlteraAsMesmasLinhas) {
    int posts = 0;
    // Set before cloning, so that a handler carried over to the clone would be counted when the
    // clone posts.
    ds.SetEvento(Evento::BeforePost, [&](TnClientDataSet&) { ++posts; });
    auto clone = TnClientDataSet::CloneCDS(ds);
    EXPECT_EQ(clone->RecordCount(), 5);
    clone->Locate("CODIGO", {3});
    clone->Edit();
    clone->FieldByName("NOME").SetValue("Água e esgoto");
    clone->Post();
    EXPECT_EQ(posts, 0) << "the clone has no event handlers";
    ds.Locate("CODIGO", {3});
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Água e esgoto");
    teste::Acrescentar(ds, {6, "Novo", 10, "1", nullptr});
    EXPECT_EQ(clone->RecordCount(), 6);
    // One changed row (3, through the clone) and one inserted row (6, through ds) make two
    // entries, whichever cursor made them.
    EXPECT_EQ(ds.ChangeCount(), 2);
    EXPECT_EQ(clone->ChangeCount(), 2) << "one change log for both";
    // Bookmarks are valid in both.
    ds.GotoBookmark(clone->GetBookmark());
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
}

TEST_F(TnClientDataSetCloneTest, CloneTemOrdemFiltroECursorProprios) {
    ds.SetIndexFieldNames("VALOR");
    ds.SetFilter("CONTA = 20");
    ds.SetFiltered(true);
    auto livre = TnClientDataSet::CloneCDS(ds);
    // With true the clone takes the source's order and filter, hence 3, 2: the rows of CONTA 20 by
    // VALOR, 95.35 before 320.10. Without it the clone above starts with neither.
    auto filtrado = TnClientDataSet::CloneCDS(ds, true);
    EXPECT_EQ(Codigos(*livre), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Codigos(*filtrado), (std::vector<int>{3, 2}));
    livre->SetIndexFieldNames("NOME");
    EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 2}));
    // By VALOR the last visible row is code 2, and First on the other cursor must not move ds off
    // it.
    ds.Last();
    livre->First();
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 2);
    // A row edited in one enters the other's filter in its place.
    livre->Locate("CODIGO", {4});
    livre->Edit();
    // Code 4 had CONTA 10 and was hidden in ds. With 20 it passes the filter, and its VALOR places
    // it between 3 and 2.
    livre->FieldByName("CONTA").SetValue(20);
    livre->Post();
    EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 4, 2}));
}

// Rows edited through another cursor stay in place when their key is kept and move when it changes; the
// cursor keeps its row either way.
TEST_F(TnClientDataSetCloneTest, EdicaoNoutroCursorMantemOuMoveALinhaPelaChave) {
    ds.SetIndexFieldNames("VALOR");
    auto clone = TnClientDataSet::CloneCDS(ds);
    ds.Locate("CODIGO", {2});
    struct Caso {
        int codigo;
        const char* campo;
        Variant valor;
        std::vector<int> ordem;
        // Position of code 2 in ds after the case; it shifts when another row crosses it.
        int recNo;
    };
    // The cases build on each other. NOME is not the key, so the first leaves the order alone.
    // VALOR 1000 takes 3 from the front to between 5 and 1, so 2 goes from position 3 to 2; VALOR
    // 10 then brings 1 to the front and 2 back to 3. The last case edits, through the clone, the
    // very row ds stands on.
    for (const auto& caso : std::vector<Caso>{{4, "NOME", Variant("Rede"), {3, 4, 2, 5, 1}, 3},
                                              {3, "VALOR", Variant(1000), {4, 2, 5, 3, 1}, 2},
                                              {1, "VALOR", Variant(10), {1, 4, 2, 5, 3}, 3},
                                              {2, "NOME", Variant("Luz"), {1, 4, 2, 5, 3}, 3}}) {
        clone->Locate("CODIGO", {caso.codigo});
        clone->Edit();
        clone->FieldByName(caso.campo).SetValue(caso.valor);
        clone->Post();
        EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 2) << caso.codigo << " " << caso.campo;
        EXPECT_EQ(ds.RecNo(), caso.recNo) << caso.codigo << " " << caso.campo;
        // Reading the order walks the view, so the position is marked and put back: the next case
        // expects ds on code 2 again.
        const auto marca = ds.GetBookmark();
        EXPECT_EQ(Codigos(ds), caso.ordem) << caso.codigo << " " << caso.campo;
        ds.GotoBookmark(marca);
    }
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Luz");
}

TEST_F(TnClientDataSetCloneTest, ExclusaoNoutroCursorLevaAoProximoVisivel) {
    auto clone = TnClientDataSet::CloneCDS(ds);
    // With 4 hidden, the two cursors have different rows after 3, so one delete must send them to
    // different places.
    clone->SetFilter("CODIGO <> 4");
    clone->SetFiltered(true);
    clone->Locate("CODIGO", {3});
    ds.Locate("CODIGO", {3});
    ds.Delete();
    EXPECT_EQ(clone->FieldByName("CODIGO").AsInteger(), 5) << "4 is hidden in the clone";
    EXPECT_EQ(clone->RecNo(), 3);
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 4);
    // The last row: both end on the new last one.
    clone->Last();
    ds.Last();
    // Both stand on 5 and nothing follows it. ds falls back to 4, while the clone, which hides 4,
    // falls back to 2.
    clone->Delete();
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 4);
    EXPECT_EQ(clone->FieldByName("CODIGO").AsInteger(), 2);
    // An edit in progress on a row deleted elsewhere is dropped.
    ds.Edit();
    ds.FieldByName("NOME").SetValue("x");
    clone->Locate("CODIGO", {1});
    ds.Locate("CODIGO", {1}); // posts the edit of 4 first
    // This edit stays unposted. The clone is on the same row, so its delete takes the row from
    // under ds, which must return to Browse.
    ds.Edit();
    ds.FieldByName("NOME").SetValue("y");
    clone->Delete();
    EXPECT_EQ(ds.State(), EstadoDataSet::Browse);
    EXPECT_EQ(Codigos(ds), (std::vector<int>{2, 4}));
    // The edit of 4 was posted when Locate left the row, so "x" remains, while "y" went away with
    // row 1.
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "x");
}

TEST_F(TnClientDataSetCloneTest, CloneContinuaDepoisDeFecharAOrigem) {
    auto clone = TnClientDataSet::CloneCDS(ds);
    // The rows outlive the source's Close because the clone still uses them, and it can go on
    // deleting.
    ds.Close();
    EXPECT_EQ(clone->RecordCount(), 5);
    clone->Delete();
    EXPECT_EQ(clone->RecordCount(), 4);
    // A closed data set has no rows to share, so cloning it raises instead of giving an empty
    // cursor.
    EXPECT_THROW(TnClientDataSet::CloneCDS(ds), ENError);
}

TEST_F(TnClientDataSetCloneTest, EmptyDataSetEsvaziaTodosOsCursores) {
    auto clone = TnClientDataSet::CloneCDS(ds);
    clone->Last();
    ds.LimparCDS();
    EXPECT_TRUE(clone->IsEmpty());
    EXPECT_TRUE(clone->Eof());
    // The log is emptied along with the rows: the five removals do not count as deletions.
    EXPECT_EQ(ds.ChangeCount(), 0);
    // The fields survive the emptying, and a row added through the clone shows up in ds, so both
    // are still on the same storage.
    teste::Acrescentar(*clone, {1, "um", 1, "1", nullptr});
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1}));
}

TEST_F(TnClientDataSetCloneTest, CopiasSaoIndependentes) {
    ds.FieldByName("NOME").SetDisplayLabel("Descrição");
    ds.FieldByName("NOME").SetRequired(true);
    int mudancas = 0;
    // Counts changes to ds's own field: "pendente" brings it to 1, and the later edit in the copy
    // must leave it there.
    ds.FieldByName("NOME").SetOnChange([&](TnField&) { ++mudancas; });
    ds.SetIndexFieldNames("VALOR");
    ds.SetFilter("CONTA >= 20");
    ds.SetFiltered(true);
    ds.Edit();
    ds.FieldByName("NOME").SetValue("pendente"); // not posted: not copied
    // ClonarCDS, unlike CloneCDS, makes new rows. Code 4 has CONTA 10, so the filter drops it from
    // 3, 4, 2, 5, 1.
    auto copia = ClonarCDS(ds);
    EXPECT_EQ(Codigos(*copia), (std::vector<int>{3, 2, 5, 1})) << "the visible rows, in the view's order";
    EXPECT_EQ(copia->ChangeCount(), 0);
    EXPECT_EQ(copia->FieldByName("NOME").DisplayLabel(), "Descrição");
    EXPECT_TRUE(copia->FieldByName("NOME").Required());
    copia->First();
    copia->Edit();
    copia->FieldByName("NOME").SetValue("só na cópia");
    copia->Post();
    EXPECT_EQ(mudancas, 1) << "field events are not copied";
    ds.Cancel();
    ds.SetFiltered(false);
    // Code 3 was the copy's first row, the one renamed there, so its name in ds shows whether the
    // write stayed in the copy.
    EXPECT_TRUE(ds.Locate("CODIGO", {3}));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Água");

    TnClientDataSet destino;
    // A field the source lacks, to show that CopyDataCDS replaces the target's structure rather
    // than adding to it.
    destino.AddField("OUTRO", TipoCampo::Integer);
    destino.CreateDataSet();
    CopyDataCDS(ds, destino);
    EXPECT_EQ(destino.FieldCount(), 5);
    EXPECT_EQ(destino.FindField("OUTRO"), nullptr);
    // The filter is off by now but the VALOR order is still on, so the five rows arrive in that
    // order.
    EXPECT_EQ(Codigos(destino), (std::vector<int>{3, 4, 2, 5, 1}));
    destino.Locate("CODIGO", {2});
    EXPECT_EQ(destino.FieldByName("VALOR").AsDecimal().ToString(), "320.10");
    EXPECT_EQ(destino.FieldByName("DATA").AsData(), Data(2024, 1, 10));
}

// Every stored form comes across as it was: numbers, dates and flags, exact and long decimals, texts, a
// double, bytes, nulls and empty values, and values rewritten after the append (kept apart from the rest).
TEST(CopyDataCDSTest, CopiaCadaTipoDeValor) {
    TnClientDataSet ds;
    ds.AddField("TEXTO", TipoCampo::String, 200);
    ds.AddField("MEMO", TipoCampo::Memo);
    ds.AddField("PEQUENO", TipoCampo::Smallint);
    ds.AddField("GRANDE", TipoCampo::Largeint);
    ds.AddField("REAL", TipoCampo::Float);
    ds.AddField("BCD", TipoCampo::BCD, 18, 2);
    ds.AddField("EXATO", TipoCampo::FMTBcd, 38);
    ds.AddField("DATA", TipoCampo::Date);
    ds.AddField("MOMENTO", TipoCampo::DateTime);
    ds.AddField("ATIVO", TipoCampo::Boolean);
    ds.AddField("ARQUIVO", TipoCampo::Blob);
    ds.CreateDataSet();
    // Values go in by field position, in the order of the AddField calls above. A shorter list
    // leaves the remaining fields unset, so an empty one appends a row of nulls.
    const auto linha = [&](std::vector<Variant> valores) {
        ds.Append();
        for (std::size_t i = 0; i < valores.size(); ++i)
            ds.Fields()[i].SetValue(valores[i]);
        ds.Post();
    };
    // Values at the edges: the lowest 16-bit and highest 64-bit integers, a fraction with no
    // finite decimal form, a 25-digit decimal too long for a 64-bit mantissa, a leap day,
    // milliseconds, and bytes that begin with a zero.
    linha({"Água", "longo texto", -32768, 9223372036854775807LL, 1.0 / 3.0, Decimal::Parse("-0.01"),
           Decimal::Parse("-98765432109876543210.12345"), Data(2024, 2, 29),
           DataHora(Data(2024, 12, 31), 23, 59, 59, 123), true, Bytes{0, 1, 255}});
    linha({});
    // Empty text, zeros and empty bytes sit next to a real null in MOMENTO, so a copy that turned
    // one into the other would be noticed.
    linha({"", "", 0, 0LL, 0.0, Decimal(), Decimal::Parse("12.5"), Data(1900, 1, 1), Variant(), false,
           Bytes{}});
    // Rewritten in place after the append.
    ds.First();
    ds.Edit();
    // The new text is longer than the one it replaces, and the new decimal, with 24 digits, again
    // exceeds 64 bits.
    ds.FieldByName("TEXTO").SetValue("Água e esgoto");
    ds.FieldByName("EXATO").SetValue(Decimal::Parse("12345678901234567890123.4"));
    ds.Post();
    ds.MergeChangeLog();

    // The target gets no fields and no CreateDataSet call; the copy has to provide the structure
    // too.
    TnClientDataSet copia;
    CopyDataCDS(ds, copia);
    // Stops the test on a mismatch, because the loop below advances ds once per row of the copy
    // and would pair rows that do not exist.
    ASSERT_EQ(copia.RecordCount(), 3);
    ds.First();
    for (copia.First(); !copia.Eof(); copia.Next(), ds.Next())
        for (const auto& f : ds.Fields()) {
            const auto& c = copia.FieldByName(f.Nome());
            // Nulls are compared apart from the values, so the check does not rest on how ==
            // treats a null against an empty value.
            EXPECT_EQ(c.IsNull(), f.IsNull()) << f.Nome() << " row " << copia.RecNo();
            EXPECT_TRUE(c.Value() == f.Value())
                << f.Nome() << " row " << copia.RecNo() << ": " << c.AsString() << " / " << f.AsString();
        }
}

TEST_F(TnClientDataSetCloneTest, ForEachVisitaERestauraOCursor) {
    ds.SetFilter("CONTA <> 10");
    ds.SetFiltered(true);
    ds.Locate("CODIGO", {3});
    std::vector<int> visitados;
    // Rows may be posted during the visit. CONTA goes from 30, 20, 20, 30 to 31, 21, 21, 31; none
    // becomes 10, so no row drops out of the filter on the way, and the sum below is 104.
    ds.ForEach([&](TnClientDataSet& d) {
        visitados.push_back(d.FieldByName("CODIGO").AsInteger());
        d.Edit();
        d.FieldByName("CONTA").SetValue(d.FieldByName("CONTA").AsInteger() + 1);
        d.Post();
    });
    EXPECT_EQ(visitados, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
    EXPECT_EQ(ds.SumFloatValue("CONTA"), Decimal(104));
    EXPECT_FALSE(ds.ControlsDisabled());
    // An error inside the visit still restores the cursor and the controls.
    EXPECT_THROW(ds.ForEach([](TnClientDataSet& d) {
        // Code 2 comes before the starting row, so the cursor is away from 3 when the error leaves
        // the visit.
        if (d.FieldByName("CODIGO").AsInteger() == 2) throw ENError("parou");
    }),
                 ENError);
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(TnClientDataSetCloneTest, GetFieldRecordValuesDasLinhasVisiveis) {
    ds.SetIndexFieldNames("CONTA;CODIGO");
    // The index has two fields but the range gives one value, so it bounds CONTA alone and CODIGO
    // orders the rows inside it: 2, then 3.
    ds.SetRange({20}, {20});
    auto linhas = ds.GetFieldRecordValues();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0],
              (std::vector<Variant>{2, "energia", 20, Decimal::Parse("320.10"), Data(2024, 1, 10)}));
    EXPECT_EQ(linhas[1][0], Variant(3));
}

TEST_F(TnClientDataSetCloneTest, AgregadosExatosDasLinhasVisiveis) {
    EXPECT_EQ(ds.SumFloatValue("VALOR"), Decimal::Parse("2845.35"));
    EXPECT_EQ(ds.Contar("DATA"), 5);
    EXPECT_EQ(ds.Maximo("VALOR"), Variant(Decimal::Parse("1500")));
    EXPECT_EQ(ds.Minimo("DATA"), Variant(Data(2024, 1, 5)));
    // Text does not compare in dictionary order here: "Água" ranks above "energia", the accented
    // capital coming after the plain letters.
    EXPECT_EQ(ds.Maximo("NOME"), Variant("Água"));
    ds.SetFilter("CONTA = 20");
    ds.SetFiltered(true);
    // The lower-case name still finds VALOR, and 320.10 + 95.35 = 415.45.
    EXPECT_EQ(ds.SumFloatValue("valor"), Decimal::Parse("415.45"));
    ds.SetFilter("CONTA = 99");
    // With no visible row the sum is zero but the maximum is null, as there is no value to return.
    EXPECT_EQ(ds.SumFloatValue("VALOR"), Decimal());
    EXPECT_TRUE(ds.Maximo("VALOR").IsNull());
    EXPECT_EQ(ds.Contar("VALOR"), 0);
    EXPECT_THROW(ds.SumFloatValue("NADA"), ENError);
}

TEST(TnClientDataSetAgregado, SomasSemErroDeArredondamento) {
    TnClientDataSet ds;
    ds.AddField("REAL", TipoCampo::Float);
    ds.AddField("DEC", TipoCampo::FMTBcd, 38, 2);
    ds.AddField("LIVRE", TipoCampo::FMTBcd);
    ds.CreateDataSet();
    const Decimal grande = Decimal::Parse("123456789012345678901234.56"); // beyond an int64 mantissa
    for (int i = 0; i < 10; ++i) {
        ds.Append();
        // Adding the double 0.1 ten times in binary gives slightly less than 1, so the exact 1
        // expected below needs a decimal sum.
        ds.FieldByName("REAL").SetValue(0.1);
        // The first row holds the 26-digit value and the other nine add up to 0.9, which a sum in
        // doubles would lose beside it.
        ds.FieldByName("DEC").SetValue(i == 0 ? Variant(grande) : Variant("0.10"));
        // Five odd rows of 0.001 and five even ones of -7.5 give 0.005 - 37.5 = -37.495.
        ds.FieldByName("LIVRE").SetValue(i % 2 ? "0.001" : "-7.5");
        ds.Post();
    }
    EXPECT_EQ(ds.SumFloatValue("REAL"), Decimal(1));
    EXPECT_EQ(ds.SumFloatValue("DEC"), grande + Decimal::Parse("0.9"));
    EXPECT_EQ(ds.SumFloatValue("LIVRE"), Decimal::Parse("-37.495"));
    ds.First();
    EXPECT_EQ(ds.FieldByName("DEC").AsDecimal().ToString(), "123456789012345678901234.56");
    EXPECT_EQ(ds.FieldByName("LIVRE").AsDecimal().ToString(), "-7.5")
        << "no fixed scale: each value keeps its own";
    // Rewritten in place, in and out of the side table.
    ds.Edit();
    ds.FieldByName("DEC").SetValue(-grande);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("DEC").AsDecimal(), -grande);
    ds.SetIndexFieldNames("DEC");
    EXPECT_EQ(ds.RecNo(), 1) << "the large negative sorts first";
    ds.Edit();
    // 1 is above the 0.10 of the nine other rows, so the row moves from first to last and the
    // cursor goes with it to position 10.
    ds.FieldByName("DEC").SetValue(1);
    ds.Post();
    EXPECT_EQ(ds.SumFloatValue("DEC"), Decimal(1) + Decimal::Parse("0.9"));
    EXPECT_EQ(ds.RecNo(), 10);
}

} // namespace
} // namespace fw
