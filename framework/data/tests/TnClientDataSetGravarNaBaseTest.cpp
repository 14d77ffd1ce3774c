// Values written straight into the storage as a row's stored state (GravarNaBase).

#include "framework/data/TnClientDataSet.h"
#include "framework/data/tests/DataSetTeste.h"
#include "framework/messages/Excecoes.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fw {
namespace {

using teste::Codigos;
using teste::CriarLancamentos;
using teste::LancamentosPadrao;
using teste::Preencher;

class TnClientDataSetGravarNaBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CriarLancamentos(ds);
        Preencher(ds, LancamentosPadrao());
    }
    Bookmark Linha(int codigo) {
        auto clone = TnClientDataSet::CloneCDS(ds);
        EXPECT_TRUE(clone->Locate("CODIGO", {codigo}));
        return clone->GetBookmark();
    }
    TnClientDataSet ds;
};

// Three cursors on the same rows: ds sorted by VALOR on code 2, a clone in natural order on 5, and a clone
// filtered to CONTA = 20 on 2.
class TnClientDataSetGravarNaBaseCursoresTest : public TnClientDataSetGravarNaBaseTest {
protected:
    void SetUp() override {
        TnClientDataSetGravarNaBaseTest::SetUp();
        ds.SetIndexFieldNames("VALOR");
        natural = TnClientDataSet::CloneCDS(ds);
        filtrado = TnClientDataSet::CloneCDS(ds);
        filtrado->SetFilter("CONTA = 20");
        filtrado->SetFiltered(true);
        ds.Locate("CODIGO", {2});
        natural->Locate("CODIGO", {5});
        filtrado->Locate("CODIGO", {2});
    }
    std::unique_ptr<TnClientDataSet> natural;
    std::unique_ptr<TnClientDataSet> filtrado;
};

// Every cursor keeps its order, filter and current row: the written row moves in a sorted view, joins or
// leaves a filtered one, and a cursor on a row that leaves its view goes to the next visible row.
TEST_F(TnClientDataSetGravarNaBaseCursoresTest, CursoresMantemOrdemFiltroEPosicao) {
    struct Caso {
        int codigo;
        const char* campo;
        Variant valor;
        std::vector<int> ordem;     // ds, by VALOR
        int recNo;                  // ds's row, code 2
        std::vector<int> filtrados; // CONTA = 20, natural order
        int atualFiltrado;
    };
    for (const auto& caso : std::vector<Caso>{
             {4, "VALOR", Variant(10), {4, 3, 2, 5, 1}, 3, {2, 3}, 2},
             {1, "CONTA", Variant(20), {4, 3, 2, 5, 1}, 3, {1, 2, 3}, 2},
             {3, "VALOR", Variant(2000), {4, 2, 5, 1, 3}, 2, {1, 2, 3}, 2},
             {2, "CONTA", Variant(30), {4, 2, 5, 1, 3}, 2, {1, 3}, 3},
             {2, "NOME", Variant("Luz"), {4, 2, 5, 1, 3}, 2, {1, 3}, 3},
         }) {
        const std::string nome = std::to_string(caso.codigo) + " " + caso.campo;
        ds.GravarNaBase(Linha(caso.codigo), {{&ds.FieldByName(caso.campo), caso.valor}});
        EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 2) << nome;
        EXPECT_EQ(ds.RecNo(), caso.recNo) << nome;
        EXPECT_EQ(natural->FieldByName("CODIGO").AsInteger(), 5) << nome;
        EXPECT_EQ(filtrado->FieldByName("CODIGO").AsInteger(), caso.atualFiltrado) << nome;
        const auto marca = ds.GetBookmark();
        EXPECT_EQ(Codigos(ds), caso.ordem) << nome;
        ds.GotoBookmark(marca);
        const auto marcaFiltrado = filtrado->GetBookmark();
        EXPECT_EQ(Codigos(*filtrado), caso.filtrados) << nome;
        filtrado->GotoBookmark(marcaFiltrado);
    }
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Luz");
    EXPECT_EQ(Codigos(*natural), (std::vector<int>{1, 2, 3, 4, 5}));
}

// No events or field handlers run, nothing enters the change log, and a logged row takes the value as its
// old value too: the written field never shows as a change, while the user's own edits still do.
TEST_F(TnClientDataSetGravarNaBaseTest, ForaDosEventosEDoLog) {
    int eventos = 0;
    for (const auto evento : {Evento::BeforeEdit, Evento::BeforePost, Evento::AfterPost, Evento::AfterScroll})
        ds.SetEvento(evento, [&](TnClientDataSet&) { ++eventos; });
    ds.FieldByName("VALOR").SetOnChange([&](TnField&) { ++eventos; });
    ds.FieldByName("VALOR").SetReadOnly(true);
    ds.GravarNaBase(Linha(1),
                    {{&ds.FieldByName("VALOR"), Variant("12.5")}, {&ds.FieldByName("NOME"), Variant()}});
    EXPECT_EQ(eventos, 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.FieldByName("VALOR").AsDecimal().ToString(), "12.50") << "converted to the field's type";
    EXPECT_TRUE(ds.FieldByName("NOME").IsNull());

    ds.FieldByName("VALOR").SetReadOnly(false);
    ds.Locate("CODIGO", {2});
    ds.Edit();
    ds.FieldByName("NOME").SetValue("Luz");
    ds.Post();
    teste::Acrescentar(ds, {6, "Novo", 10, "1.00", nullptr});
    ds.GravarNaBase(Linha(2), {{&ds.FieldByName("VALOR"), Variant(7)}});
    ds.GravarNaBase(Linha(6), {{&ds.FieldByName("VALOR"), Variant(8)}});
    const auto delta = ds.Delta();
    ASSERT_EQ(delta.size(), 2U);
    EXPECT_EQ(delta[0].tipo, Alteracao::Tipo::Alterado);
    EXPECT_EQ(delta[0].antigos[1].AsString(), "energia");
    EXPECT_EQ(delta[0].novos[1].AsString(), "Luz");
    EXPECT_EQ(delta[0].antigos[3].AsDecimal().ToString(), "7.00");
    EXPECT_EQ(delta[0].novos[3].AsDecimal().ToString(), "7.00");
    EXPECT_EQ(delta[1].tipo, Alteracao::Tipo::Inserido);
    EXPECT_EQ(delta[1].novos[3].AsDecimal().ToString(), "8.00");
    // Cancelling the edits brings back the user's values, not the ones before the write.
    ds.CancelUpdates();
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 3, 4, 5}));
    ds.Locate("CODIGO", {2});
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "energia");
    EXPECT_EQ(ds.FieldByName("VALOR").AsDecimal().ToString(), "7.00");
}

TEST_F(TnClientDataSetGravarNaBaseTest, RecusaCampoCalculadoOuAlheioELinhaAusenteOuEmEdicao) {
    TnClientDataSet comCalculado;
    comCalculado.AddField("CODIGO", TipoCampo::Integer);
    comCalculado.AddCalcField("DOBRO", TipoCampo::Integer);
    comCalculado.CreateDataSet();
    comCalculado.Append();
    comCalculado.FieldByName("CODIGO").SetValue(1);
    comCalculado.Post();
    EXPECT_THROW(comCalculado.GravarNaBase(comCalculado.GetBookmark(),
                                           {{&comCalculado.FieldByName("DOBRO"), Variant(2)}}),
                 ENError);

    auto clone = TnClientDataSet::CloneCDS(ds);
    EXPECT_THROW(ds.GravarNaBase(Linha(1), {{&clone->FieldByName("CONTA"), Variant(1)}}), ENError);
    const auto excluida = Linha(5);
    ds.GotoBookmark(excluida);
    ds.Delete();
    EXPECT_THROW(ds.GravarNaBase(excluida, {{&ds.FieldByName("CONTA"), Variant(1)}}), ENError);
    EXPECT_THROW(ds.GravarNaBase(Bookmark{}, {{&ds.FieldByName("CONTA"), Variant(1)}}), ENError);
    ds.Locate("CODIGO", {1});
    ds.Edit();
    EXPECT_THROW(ds.GravarNaBase(Linha(1), {{&ds.FieldByName("CONTA"), Variant(1)}}), ENError);
    // Another row may be written meanwhile; the edit goes on.
    ds.GravarNaBase(Linha(2), {{&ds.FieldByName("CONTA"), Variant(99)}});
    EXPECT_EQ(ds.State(), EstadoDataSet::Edit);
    ds.FieldByName("CONTA").SetValue(40);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 40);
    ds.Locate("CODIGO", {2});
    EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 99);
}

// Many rows in one call: the same stored state as row by row, every cursor's order, filter and current row
// kept (a current row that leaves a filtered view gives way to the next one), no change-log entry, and a
// logged row's old values take the written values.
TEST_F(TnClientDataSetGravarNaBaseCursoresTest, VariasLinhasDeUmaVez) {
    ds.Locate("CODIGO", {1});
    ds.Edit();
    ds.FieldByName("NOME").SetValue("Aluguel 2");
    ds.Post();
    ds.Locate("CODIGO", {2});

    struct Gravada {
        int codigo;
        Variant valor, conta;
    };
    const auto gravar = [&](const std::vector<Gravada>& linhas) {
        const std::array<TnField*, 2> campos = {&ds.FieldByName("VALOR"), &ds.FieldByName("CONTA")};
        ds.GravarNaBase(linhas.size(), campos, [&](std::size_t i, std::span<Variant> valores) {
            valores[0] = linhas[i].valor;
            valores[1] = linhas[i].conta;
            return Linha(linhas[i].codigo);
        });
    };
    gravar(
        {{4, Variant(10), Variant(10)}, {1, Variant("1500"), Variant(20)}, {3, Variant(2000), Variant(20)}});
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 2);
    EXPECT_EQ(natural->FieldByName("CODIGO").AsInteger(), 5);
    EXPECT_EQ(filtrado->FieldByName("CODIGO").AsInteger(), 2);
    EXPECT_EQ(Codigos(ds), (std::vector<int>{4, 2, 5, 1, 3}));
    EXPECT_EQ(Codigos(*filtrado), (std::vector<int>{1, 2, 3}));
    filtrado->Locate("CODIGO", {2});
    EXPECT_EQ(Codigos(*natural), (std::vector<int>{1, 2, 3, 4, 5}));

    gravar({{2, Variant("320.10"), Variant(30)}});
    EXPECT_EQ(filtrado->FieldByName("CODIGO").AsInteger(), 3) << "the row left the filtered view";
    EXPECT_EQ(Codigos(*filtrado), (std::vector<int>{1, 3}));

    const auto delta = ds.Delta();
    ASSERT_EQ(delta.size(), 1U) << "only the user's edit is a change";
    EXPECT_EQ(delta[0].antigos[2].AsInt(), 20);
    EXPECT_EQ(delta[0].antigos[3].AsDecimal().ToString(), "1500.00");
    EXPECT_EQ(delta[0].novos[2].AsInt(), 20);
    ds.CancelUpdates();
    ds.Locate("CODIGO", {1});
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Aluguel");
    EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 20);
    ds.Locate("CODIGO", {4});
    EXPECT_EQ(ds.FieldByName("VALOR").AsDecimal().ToString(), "10.00");
}

// A field that cannot be written stops the call before any row; a row that is gone stops it there, the
// rows before it written and every cursor told.
TEST_F(TnClientDataSetGravarNaBaseTest, VariasLinhasRecusaCampoOuLinha) {
    auto clone = TnClientDataSet::CloneCDS(ds);
    clone->SetIndexFieldNames("CONTA");
    const auto excluida = Linha(5);
    ds.GotoBookmark(excluida);
    ds.Delete();
    const std::vector<Bookmark> linhas = {Linha(1), excluida, Linha(2)};
    const auto gravar = [&](TnField& campo) {
        const std::array<TnField*, 1> campos = {&campo};
        ds.GravarNaBase(linhas.size(), campos, [&](std::size_t i, std::span<Variant> valores) {
            valores[0] = Variant(1);
            return linhas[i];
        });
    };
    EXPECT_THROW(gravar(clone->FieldByName("CONTA")), ENError);
    EXPECT_EQ(Codigos(*clone), (std::vector<int>{4, 2, 3, 1}));
    EXPECT_THROW(gravar(ds.FieldByName("CONTA")), ENError);
    EXPECT_EQ(Codigos(*clone), (std::vector<int>{1, 4, 2, 3})) << "the first row written, its place kept";
    ds.Locate("CODIGO", {2});
    EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 20);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

} // namespace
} // namespace fw
