// Structure, cursor, editing states and events, field values and the change log.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/tests/DataSetTeste.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace fw {
namespace {

using teste::Codigos;
using teste::CriarLancamentos;
using teste::LancamentosPadrao;
using teste::Preencher;

// Covers the dataset from its fields up: looking fields up by name, moving the cursor, editing and
// the events that go with it, converting values, and the log that records changes until they are
// merged, applied or cancelled. SetUp loads five rows, and the tests rely on that load leaving the
// cursor on the first row and the log empty. Tests that go through a table of cases mostly build a
// fresh dataset for each one, so that no case inherits rows, handlers or changes from another. The
// dataset's name is set because error messages carry it.
class TnClientDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.SetNome("cdsLancamentos");
        CriarLancamentos(ds);
        Preencher(ds, LancamentosPadrao());
    }
    TnClientDataSet ds;
};

// ---- Structure and fields ----

// Names longer than a word, alike up to their last bytes, and bytes that differ only as a letter's case does;
// short names of every size below a word, read as overlapping halves.
TEST(TnClientDataSetNomesTest, NomesLongosPorNomeSemDiferencaDeCaixa) {
    TnClientDataSet ds;
    const std::vector<std::string> nomes{"CONTACTBDEB",
                                         "CONTACTBCRED",
                                         "CODIGOEMPRESACONTABIL",
                                         "CODIGOEMPRESACONTABIM",
                                         "CODIGOEMPRESACONTABIL2",
                                         "VALOR@1",
                                         "VALOR`1",
                                         "ABCDEFGH",
                                         "ABCDEFGHI",
                                         "A",
                                         "AB",
                                         "ABC",
                                         "ABCD",
                                         "ABCDE",
                                         "ABCDEF",
                                         "ABCDEFG",
                                         "ABCDEFGHIJKL"};
    for (const auto& nome : nomes)
        ds.AddField(nome, TipoCampo::Integer);
    for (const auto& nome : nomes) {
        auto minusculas = nome;
        // Lowers only A to Z, so @ and ` keep their own bytes and the lowered name must still lead
        // to the same field object.
        for (auto& c : minusculas)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        ASSERT_NE(ds.FindField(nome), nullptr) << nome;
        EXPECT_EQ(ds.FindField(nome)->Nome(), nome);
        EXPECT_EQ(ds.FindField(minusculas), ds.FindField(nome)) << minusculas;
    }
    // Near misses that must not be found: a prefix of a real name, a last letter changed, another
    // byte in place of the @, and a name cut short or one letter too long.
    EXPECT_EQ(ds.FindField("CONTACTBDE"), nullptr);
    EXPECT_EQ(ds.FindField("CODIGOEMPRESACONTABIN"), nullptr);
    EXPECT_EQ(ds.FindField("VALOR 1"), nullptr);
    EXPECT_EQ(ds.FindField("ABCDEFGHIJ"), nullptr);
    // Each of these has the length of an existing name and differs from it in a single byte,
    // mostly in the middle, such as ABCXE against ABCDE. A comparison that read only part of a
    // short name, or left a gap between its two halves, would accept one of them.
    for (const char* outro :
         {"B", "AC", "AXC", "ABXD", "ABCXE", "ABCXEF", "ABCXEFG", "ABCDEFGHIXKL", "ABCDXFGHIJKL"})
        EXPECT_EQ(ds.FindField(outro), nullptr) << outro;
}

// Two ways to look up a field: FindField gives null for an unknown name, while FieldByName raises.
// The error must carry both the field and the dataset name, so that it can be traced when several
// datasets are in use.
TEST_F(TnClientDataSetTest, CamposPorNomeSemDiferencaDeCaixa) {
    EXPECT_EQ(ds.FieldCount(), 5);
    EXPECT_EQ(&ds.FieldByName("valor"), &ds.FieldByName("VALOR"));
    EXPECT_EQ(ds.FindField("Nada"), nullptr);
    EXPECT_EQ(ds.FieldByName("Valor").Escala(), 2);
    std::vector<std::string> nomes;
    for (auto& f : ds.Fields())
        nomes.push_back(f.Nome());
    EXPECT_EQ(nomes, (std::vector<std::string>{"CODIGO", "NOME", "CONTA", "VALOR", "DATA"}));
    try {
        ds.FieldByName("HISTORICO");
        FAIL() << "a missing field must raise";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("HISTORICO"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("cdsLancamentos"), std::string::npos) << e.what();
    }
}

// Fields can be added only while the dataset is closed, and closing drops the rows, so changing
// the structure means loading again. The refused duplicate "codigo" leaves nothing behind: the
// final count is the five fields plus OUTRO.
TEST_F(TnClientDataSetTest, EstruturaSoMudaComODataSetFechado) {
    EXPECT_THROW(ds.AddField("OUTRO", TipoCampo::Integer), ENError);
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.State(), EstadoDataSet::Inactive);
    EXPECT_THROW(ds.AddField("codigo", TipoCampo::Integer), ENError) << "names are unique ignoring case";
    ds.AddField("OUTRO", TipoCampo::Integer);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty()) << "a closed dataset drops its rows";
    EXPECT_EQ(ds.FieldCount(), 6);
}

// ---- Cursor ----

TEST_F(TnClientDataSetTest, CursorPercorreComEofBofERecNo) {
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 5);
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5) << "Next at the end stays on the last row";
    ds.First();
    EXPECT_EQ(ds.MoveBy(3), 3);
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ds.MoveBy(5), 1);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.MoveBy(-10), -4);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 3, 4, 5}));
}

// With no rows both ends are true at once, the record number is 0 and fields read as null instead
// of failing. Delete, which needs a row, raises an error.
TEST_F(TnClientDataSetTest, DataSetVazioTemEofEBof) {
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.First();
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.FieldByName("CODIGO").IsNull());
    EXPECT_THROW(ds.Delete(), ENError);
    EXPECT_EQ(ds.ChangeCount(), 0) << "emptying is not logged";
    EXPECT_EQ(ds.FieldCount(), 5);
}

// Bookmark and save point lead back to the record, here the third, and do not bring back its
// values. They differ in how long they last: the bookmark can be used until its row is deleted,
// while the save point is spent by the first restore, so the second one raises an error.
TEST_F(TnClientDataSetTest, BookmarkESavePointVoltamAoRegistro) {
    ds.MoveBy(2);
    Bookmark bm = ds.GetBookmark();
    ds.SetSavePoint();
    ds.Last();
    ds.Edit();
    ds.FieldByName("NOME").SetValue("mudou");
    ds.Post();
    ds.RestoreSavePoint();
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "mudou") << "edits stay";
    ds.GotoBookmark(bm);
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Delete();
    EXPECT_THROW(ds.GotoBookmark(bm), ENError);
    EXPECT_THROW(ds.RestoreSavePoint(), ENError) << "nothing saved";
}

// When the saved row is gone, the restore goes by its position. Row 2 was deleted, so position 2
// now holds the record with code 3.
TEST_F(TnClientDataSetTest, SavePointDeRegistroExcluidoFicaNaMesmaPosicao) {
    ds.MoveBy(1);
    ds.SetSavePoint();
    ds.Delete();
    ds.Last();
    ds.RestoreSavePoint();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
}

// ---- States and events ----

// Records each event's name; every handler chains the one it replaced.
class Gravador {
public:
    explicit Gravador(TnClientDataSet& ds) {
        const std::vector<std::pair<Evento, const char*>> eventos = {
            {Evento::BeforeOpen, "BeforeOpen"},     {Evento::AfterOpen, "AfterOpen"},
            {Evento::BeforeInsert, "BeforeInsert"}, {Evento::OnNewRecord, "OnNewRecord"},
            {Evento::AfterInsert, "AfterInsert"},   {Evento::BeforeEdit, "BeforeEdit"},
            {Evento::AfterEdit, "AfterEdit"},       {Evento::BeforePost, "BeforePost"},
            {Evento::AfterPost, "AfterPost"},       {Evento::BeforeCancel, "BeforeCancel"},
            {Evento::AfterCancel, "AfterCancel"},   {Evento::BeforeDelete, "BeforeDelete"},
            {Evento::AfterDelete, "AfterDelete"},   {Evento::BeforeScroll, "BeforeScroll"},
            {Evento::AfterScroll, "AfterScroll"},
        };
        for (const auto& [e, nome] : eventos) {
            // A first handler, then the recorder on top of it.
            ds.SetEvento(e, [this](TnClientDataSet&) { ++anteriores; });
            // Setting a null handler is how the current one is taken out, as SetEvento gives back
            // the one it replaces. The recorder keeps it by value and so can still call it after
            // the slot is overwritten.
            auto anterior = ds.SetEvento(e, nullptr);
            ds.SetEvento(e, [this, nome = std::string(nome), anterior](TnClientDataSet& d) {
                nomes.push_back(nome);
                if (anterior) anterior(d);
            });
        }
    }
    std::vector<std::string> nomes;
    int anteriores = 0;
};

// Shows the order inside each operation and the ones it brings along. Moving off a row being
// edited first posts it if it was changed, or cancels it if not, and only then scrolls. Next on
// the last row fires BeforeScroll alone, as the cursor does not move. Deleting a row still being
// inserted is only a cancel, with no delete events.
TEST_F(TnClientDataSetTest, EventosNaOrdemDeCadaOperacao) {
    struct Caso {
        const char* operacao;
        std::function<void(TnClientDataSet&)> preparar;
        std::function<void(TnClientDataSet&)> executar;
        std::vector<std::string> esperado;
    };
    const std::vector<Caso> casos = {
        {"Append",
         nullptr,
         [](auto& d) { d.Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"Insert",
         nullptr,
         [](auto& d) { d.Insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"Edit", nullptr, [](auto& d) { d.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"Post",
         [](auto& d) { d.Edit(), d.FieldByName("NOME").SetValue("x"); },
         [](auto& d) { d.Post(); },
         {"BeforePost", "AfterPost"}},
        {"Cancel", [](auto& d) { d.Edit(); }, [](auto& d) { d.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"Delete",
         nullptr,
         [](auto& d) { d.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"Next", nullptr, [](auto& d) { d.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"Next no fim", [](auto& d) { d.Last(); }, [](auto& d) { d.Next(); }, {"BeforeScroll"}},
        {"First", nullptr, [](auto& d) { d.First(); }, {"BeforeScroll", "AfterScroll"}},
        {"Next com edição alterada posta",
         [](auto& d) { d.Edit(), d.FieldByName("NOME").SetValue("x"); },
         [](auto& d) { d.Next(); },
         {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"Next com edição sem alteração cancela",
         [](auto& d) { d.Edit(); },
         [](auto& d) { d.Next(); },
         {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"Append com inserção alterada posta a anterior",
         [](auto& d) { d.Append(), d.FieldByName("CODIGO").SetValue(9); },
         [](auto& d) { d.Append(); },
         {"BeforePost", "AfterPost", "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
          "AfterScroll"}},
        {"Delete em inserção cancela",
         [](auto& d) { d.Append(); },
         [](auto& d) { d.Delete(); },
         {"BeforeCancel", "AfterCancel"}},
        {"CreateDataSet",
         [](auto& d) { d.Close(); },
         [](auto& d) { d.CreateDataSet(); },
         {"BeforeOpen", "AfterOpen"}},
    };
    for (const auto& c : casos) {
        TnClientDataSet d;
        CriarLancamentos(d);
        Preencher(d, LancamentosPadrao());
        // The preparation runs before the recorder is attached, so only the events of the
        // operation under test are listed.
        if (c.preparar) c.preparar(d);
        Gravador g(d);
        c.executar(d);
        EXPECT_EQ(g.nomes, c.esperado) << c.operacao;
        EXPECT_EQ(g.anteriores, static_cast<int>(g.nomes.size()))
            << c.operacao << ": previous handlers chained";
    }
}

// A handler that throws must stop the operation with nothing half done: the same row count,
// position and log as before. Where an edit was open it stays open with the typed "x", so the user
// can correct it or try again; in the other cases the dataset is back in browse with the loaded
// name.
TEST_F(TnClientDataSetTest, HandlerBeforeQueLevantaAbortaAOperacao) {
    struct Caso {
        const char* nome;
        Evento evento;
        std::function<void(TnClientDataSet&)> preparar;
        std::function<void(TnClientDataSet&)> executar;
        EstadoDataSet estadoDepois;
    };
    const std::vector<Caso> casos = {
        {"BeforeInsert", Evento::BeforeInsert, nullptr, [](auto& d) { d.Append(); }, EstadoDataSet::Browse},
        {"OnNewRecord", Evento::OnNewRecord, nullptr, [](auto& d) { d.Append(); }, EstadoDataSet::Browse},
        {"BeforeEdit", Evento::BeforeEdit, nullptr, [](auto& d) { d.Edit(); }, EstadoDataSet::Browse},
        {"BeforePost", Evento::BeforePost, [](auto& d) { d.Edit(), d.FieldByName("NOME").SetValue("x"); },
         [](auto& d) { d.Post(); }, EstadoDataSet::Edit},
        {"BeforeCancel", Evento::BeforeCancel, [](auto& d) { d.Edit(), d.FieldByName("NOME").SetValue("x"); },
         [](auto& d) { d.Cancel(); }, EstadoDataSet::Edit},
        {"BeforeDelete", Evento::BeforeDelete, nullptr, [](auto& d) { d.Delete(); }, EstadoDataSet::Browse},
        {"BeforeScroll", Evento::BeforeScroll, nullptr, [](auto& d) { d.Next(); }, EstadoDataSet::Browse},
    };
    for (const auto& c : casos) {
        TnClientDataSet d;
        CriarLancamentos(d);
        Preencher(d, LancamentosPadrao());
        if (c.preparar) c.preparar(d);
        // Attached after the preparation, which itself may edit; set earlier, the handler could
        // stop the preparation and not the operation being tested.
        d.SetEvento(c.evento, [](TnClientDataSet&) { throw EnOperacaoCancelada(); });
        EXPECT_THROW(c.executar(d), EnOperacaoCancelada) << c.nome;
        EXPECT_EQ(d.State(), c.estadoDepois) << c.nome;
        EXPECT_EQ(d.RecordCount(), 5) << c.nome;
        EXPECT_EQ(d.RecNo(), 1) << c.nome;
        EXPECT_EQ(d.ChangeCount(), 0) << c.nome;
        EXPECT_EQ(d.FieldByName("NOME").AsString(), c.estadoDepois == EstadoDataSet::Edit ? "x" : "Aluguel")
            << c.nome;
    }
}

// Two separate guards: outside an edit no field can be written, and a read-only field refuses even
// during one. The second error carries the field name, and the value stays as loaded.
TEST_F(TnClientDataSetTest, EscritaForaDeEdicaoEReadOnly) {
    try {
        ds.FieldByName("NOME").SetValue("x");
        FAIL();
    } catch (const ENError& e) {
        EXPECT_STREQ(e.what(), "Dataset não está em modo de edição");
    }
    ds.FieldByName("NOME").SetReadOnly(true);
    ds.Edit();
    try {
        ds.FieldByName("NOME").SetValue("x");
        FAIL();
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), "NOME");
    }
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Aluguel");
}

// Insert works from the current row, and after each Post that is the row just added. Starting at
// row 3, 10 goes before 3, then 11 goes before 10, giving 1, 2, 11, 10, 3, 4, 5. Then 12 goes in
// front and 13 at the end.
TEST_F(TnClientDataSetTest, InsertEntraAntesDoAtualEAppendNoFim) {
    ds.MoveBy(2);
    ds.Insert();
    ds.FieldByName("CODIGO").SetValue(10);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Insert();
    ds.FieldByName("CODIGO").SetValue(11);
    ds.Post();
    ds.First();
    ds.Insert();
    ds.FieldByName("CODIGO").SetValue(12);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Append();
    ds.FieldByName("CODIGO").SetValue(13);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 9);
    EXPECT_EQ(Codigos(ds), (std::vector<int>{12, 1, 2, 11, 10, 3, 4, 5, 13}));
}

// HouveAlteracoes counts the edit still open as well as the log, so it is true before any Post and
// false again after Cancel. Cancelling an insertion returns to the row that was current before it,
// the second one here.
TEST_F(TnClientDataSetTest, CancelDescartaEdicaoEInsercao) {
    ds.Next();
    ds.Edit();
    ds.FieldByName("NOME").SetValue("outro");
    EXPECT_TRUE(ds.Modified());
    EXPECT_TRUE(ds.HouveAlteracoes());
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "energia");
    ds.Insert();
    EXPECT_EQ(ds.State(), EstadoDataSet::Insert);
    EXPECT_TRUE(ds.FieldByName("NOME").IsNull());
    ds.Cancel();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_FALSE(ds.HouveAlteracoes());
}

// There is no row to edit, so Edit starts a new one, and callers need not test for an empty
// dataset first.
TEST_F(TnClientDataSetTest, EditEmDataSetVazioInclui) {
    ds.EmptyDataSet();
    ds.Edit();
    EXPECT_EQ(ds.State(), EstadoDataSet::Insert);
}

// A Post that fails leaves the new row open, so the test can go on filling the same row between
// attempts. The error names one field through Campo, the first missing one, but its text uses the
// display label, "Descrição".
TEST_F(TnClientDataSetTest, PostExigeCamposObrigatorios) {
    ds.FieldByName("NOME").SetRequired(true);
    ds.FieldByName("NOME").SetDisplayLabel("Descrição");
    ds.FieldByName("DATA").SetRequired(true);
    ds.Append();
    ds.FieldByName("CODIGO").SetValue(9);
    try {
        ds.Post();
        FAIL() << "NOME is required";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), "NOME") << "the first empty required field, in field order";
        EXPECT_NE(std::string(e.what()).find("Descrição"), std::string::npos) << e.what();
    }
    ds.FieldByName("NOME").SetValue("");
    EXPECT_THROW(ds.Post(), EnField) << "a blank text is empty too";
    ds.FieldByName("NOME").SetValue("ok");
    try {
        ds.Post();
        FAIL() << "DATA is required";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), "DATA");
    }
    // BeforePost may still fill what is missing.
    ds.SetEvento(Evento::BeforePost,
                 [](TnClientDataSet& d) { d.FieldByName("DATA").SetValue("2024-03-01"); });
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 6);
}

// Every missing required field is named at once, in field order; the first one leads the error.
TEST_F(TnClientDataSetTest, PostNomeiaTodosOsObrigatoriosQueFaltam) {
    for (const char* nome : {"NOME", "CONTA", "DATA"})
        ds.FieldByName(nome).SetRequired(true);
    ds.FieldByName("CONTA").SetDisplayLabel("Conta Contábil");
    struct Caso {
        const char* nome;
        std::function<void()> preencher;
        std::vector<std::string> faltando;
    };
    const std::vector<Caso> casos = {
        {"todos vazios", [] {}, {"NOME", "CONTA", "DATA"}},
        {"texto vazio conta como vazio",
         [&] { ds.FieldByName("NOME").SetValue(""); },
         {"NOME", "CONTA", "DATA"}},
        {"um preenchido", [&] { ds.FieldByName("NOME").SetValue("Caixa"); }, {"CONTA", "DATA"}},
        {"falta um só",
         [&] {
             ds.FieldByName("NOME").SetValue("Caixa");
             ds.FieldByName("DATA").SetValue("2024-03-01");
         },
         {"CONTA"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ds.Append();
        caso.preencher();
        try {
            ds.Post();
            ADD_FAILURE() << "a required field is missing";
        } catch (const EnField& e) {
            std::vector<std::string> campos;
            for (const auto& falha : e.Falhas()) {
                campos.push_back(falha.campo);
                EXPECT_EQ(falha.mensagem.find("O campo "), 0U) << falha.mensagem;
            }
            EXPECT_EQ(campos, caso.faltando);
            EXPECT_EQ(e.Campo(), caso.faltando.front());
            EXPECT_EQ(std::string(e.what()), e.Falhas().front().mensagem);
        }
        EXPECT_EQ(ds.State(), EstadoDataSet::Insert) << "the row stays in edit";
        ds.Cancel();
    }
    // The message uses the display label where there is one: the field is CONTA, but the text
    // shown says "Conta Contábil".
    ds.Append();
    ds.FieldByName("NOME").SetValue("Caixa");
    try {
        ds.Post();
        ADD_FAILURE() << "CONTA and DATA are required";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Falhas().front().mensagem, "O campo Conta Contábil deve ser preenchido");
    }
    ds.Cancel();
}

// Only literals are taken as defaults: a quoted text, where a doubled quote stands for one, and a
// number. "Date" is neither, so the field stays null. The value goes through the field's own
// conversion, so 1.005 is rounded to two places and becomes 1.01.
TEST_F(TnClientDataSetTest, DefaultExpressionLiteralEntraNaNovaLinha) {
    ds.FieldByName("NOME").SetDefaultExpression("'D''Ávila'");
    ds.FieldByName("CONTA").SetDefaultExpression("7");
    ds.FieldByName("VALOR").SetDefaultExpression("1.005");
    ds.FieldByName("DATA").SetDefaultExpression("Date");
    ds.Append();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "D'Ávila");
    EXPECT_EQ(ds.FieldByName("CONTA").Value(), Variant(7));
    EXPECT_EQ(ds.FieldByName("VALOR").AsDecimal().ToString(), "1.01");
    EXPECT_TRUE(ds.FieldByName("DATA").IsNull()) << "not a literal";
    EXPECT_FALSE(ds.Modified()) << "defaults do not count as changes";
}

// Writes made by the handler do not mark the row as modified. Leaving it without typing anything
// therefore cancels it, and the count stays at five.
TEST_F(TnClientDataSetTest, OnNewRecordPreencheSemMarcarModificado) {
    ds.SetEvento(Evento::OnNewRecord, [](TnClientDataSet& d) { d.FieldByName("CONTA").SetValue(99); });
    ds.Append();
    EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 99);
    ds.Next(); // not modified: the new row is dropped
    EXPECT_EQ(ds.RecordCount(), 5);
}

// ---- Field values ----

TEST(TnFieldConversao, ValoresSaoConvertidosParaOTipoDoCampo) {
    struct Caso {
        TipoCampo tipo;
        int escala;
        Variant entrada;
        Variant esperado;
        const char* texto; // expected AsString, when set
    };
    const std::vector<Caso> casos = {
        {TipoCampo::Integer, -1, "12", 12, nullptr},
        {TipoCampo::Integer, -1, " 1.234,00 ", 1234, nullptr},
        {TipoCampo::Integer, -1, Decimal::Parse("2.5"), 3, nullptr},
        {TipoCampo::Integer, -1, Decimal::Parse("-2.5"), -3, nullptr},
        {TipoCampo::Integer, -1, "", Variant(), nullptr},
        {TipoCampo::Largeint, -1, "9007199254740993", 9007199254740993LL, nullptr},
        {TipoCampo::FMTBcd, 2, "1.234,565", Decimal::Parse("1234.57"), "1234.57"},
        {TipoCampo::FMTBcd, 2, "1234.565", Decimal::Parse("1234.57"), "1234.57"},
        {TipoCampo::FMTBcd, 2, Decimal::Parse("-0.005"), Decimal::Parse("-0.01"), "-0.01"},
        {TipoCampo::FMTBcd, 2, 10, Decimal(10), "10.00"},
        {TipoCampo::FMTBcd, -1, "0,125", Decimal::Parse("0.125"), "0.125"},
        {TipoCampo::FMTBcd, 2, Decimal::Parse("12.30"), Decimal::Parse("12.30"), "12.30"},
        {TipoCampo::FMTBcd, 2, Decimal::Parse("1.5"), Decimal::Parse("1.50"), "1.50"},
        {TipoCampo::FMTBcd, 2, Decimal::Parse("1.505"), Decimal::Parse("1.51"), "1.51"},
        {TipoCampo::Smallint, -1, 12, 12, nullptr},
        {TipoCampo::Integer, -1, 2147483647, 2147483647, nullptr},
        {TipoCampo::Currency, 4, 0.1, Decimal::Parse("0.1"), "0.1000"},
        {TipoCampo::Float, -1, "2,5", 2.5, nullptr},
        {TipoCampo::Date, -1, "2024-02-29", Data(2024, 2, 29), nullptr},
        {TipoCampo::Date, -1, "29/02/2024", Data(2024, 2, 29), nullptr},
        {TipoCampo::Date, -1, DataHora(Data(2024, 2, 29), 10), Data(2024, 2, 29), nullptr},
        {TipoCampo::Date, -1, Data(), Variant(), nullptr},
        {TipoCampo::DateTime, -1, "2024-01-02 10:20:30", DataHora(Data(2024, 1, 2), 10, 20, 30), nullptr},
        {TipoCampo::DateTime, -1, "02/01/2024 10:20", DataHora(Data(2024, 1, 2), 10, 20), nullptr},
        {TipoCampo::Boolean, -1, "S", true, nullptr},
        {TipoCampo::Boolean, -1, "0", false, nullptr},
        {TipoCampo::String, -1, 12, "12", nullptr},
        {TipoCampo::String, -1, Decimal::Parse("1.50"), "1.50", nullptr},
        {TipoCampo::String, -1, "", "", nullptr},
        {TipoCampo::String, -1, "abc", "abc", nullptr},
        {TipoCampo::Date, -1, Data(2024, 3, 1), Data(2024, 3, 1), nullptr},
    };
    for (const auto& c : casos) {
        TnClientDataSet ds;
        // A scale of -1 means none was given: "0,125" then keeps its three places, while with
        // scale 2 the value 10 reads back as "10.00".
        ds.AddField("X", c.tipo, 0, c.escala);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("X").SetValue(c.entrada);
        ds.Post();
        Variant v = ds.FieldByName("X").Value();
        EXPECT_EQ(v, c.esperado) << c.entrada.AsString() << " -> " << v.AsString();
        // Null is checked apart from equality, so a zero or an empty text standing where null is
        // expected would be noticed however Variant compares them.
        EXPECT_EQ(v.IsNull(), c.esperado.IsNull()) << c.entrada.AsString();
        if (c.texto) {
            // The text shows the scale kept with the decimal, which a numeric comparison could
            // miss: 1.5 and 1.50 are equal as numbers but must read "1.50" in a field of two
            // places.
            EXPECT_EQ(v.AsString(), c.texto);
        }
    }
}

// Covers text that is not a number, digits followed by letters, numbers beyond the field's range
// such as 40000 in a Smallint, a date that does not exist and text that is no date.
TEST(TnFieldConversao, ValorQueNaoServeEhRecusadoComOCampo) {
    struct Caso {
        TipoCampo tipo;
        Variant entrada;
    };
    const std::vector<Caso> casos = {
        {TipoCampo::Integer, "abc"},        {TipoCampo::Integer, "12abc"}, {TipoCampo::Smallint, 40000},
        {TipoCampo::Integer, 3000000000LL}, {TipoCampo::FMTBcd, "1,2,3"},  {TipoCampo::Float, "x"},
        {TipoCampo::Date, "31/02/2024"},    {TipoCampo::Date, "ontem"},    {TipoCampo::DateTime, "10h"},
    };
    for (const auto& c : casos) {
        TnClientDataSet ds;
        ds.AddField("CAMPO", c.tipo, 0, 2);
        ds.CreateDataSet();
        ds.Append();
        // Gives the field a value first, so the test can tell "left as it was" from "cleared". It
        // is read back after conversion, since each field type keeps the 1 in its own form.
        ds.FieldByName("CAMPO").SetValue(1);
        const Variant antes = ds.FieldByName("CAMPO").Value();
        try {
            ds.FieldByName("CAMPO").SetValue(c.entrada);
            ADD_FAILURE() << c.entrada.AsString() << " accepted";
        } catch (const EnField& e) {
            EXPECT_EQ(e.Campo(), "CAMPO");
        }
        EXPECT_EQ(ds.FieldByName("CAMPO").Value(), antes) << "the value is not set";
    }
}

// A given value (typed text, a client's JSON value, a file's column) is refused rather than rounded or
// converted, and a given text must be UTF-8 without NUL; a computed one (SetValue) is still rounded. The
// message names the field by its caption.
TEST(TnFieldValorInformado, RecusadoEmVezDeArredondadoOuConvertido) {
    struct Caso {
        TipoCampo tipo;
        Variant entrada;
        bool texto;         // through SetText
        const char* motivo; // empty: taken
    };
    const std::vector<Caso> casos = {
        {TipoCampo::FMTBcd, "10,005", true, "Informe no máximo 2 casa(s) decimal(is)"},
        {TipoCampo::FMTBcd, "10.005", true, "Informe no máximo 2 casa(s) decimal(is)"},
        {TipoCampo::FMTBcd, Decimal::Parse("10.005"), false, "Informe no máximo 2 casa(s) decimal(is)"},
        {TipoCampo::FMTBcd, 10.005, false, "Informe no máximo 2 casa(s) decimal(is)"},
        {TipoCampo::FMTBcd, "10,500", true, ""},
        {TipoCampo::FMTBcd, "1.234,56", true, ""},
        {TipoCampo::FMTBcd, 10.5, false, ""},
        {TipoCampo::Integer, "1,5", true, "Informe um número inteiro, sem casas decimais"},
        {TipoCampo::Integer, 1.5, false, "Informe um número inteiro, sem casas decimais"},
        {TipoCampo::Integer, "2,0", true, ""},
        {TipoCampo::FMTBcd, true, false, "o valor informado (true) não é um número"},
        {TipoCampo::Float, false, false, "o valor informado (false) não é um número"},
        {TipoCampo::Date, true, false, "não é uma data"},
        {TipoCampo::Date, 46000, false, "não é uma data"},
        {TipoCampo::String, true, false, "não é um texto"},
        {TipoCampo::Smallint, true, false, ""},
        {TipoCampo::Boolean, true, false, ""},
        {TipoCampo::String, 123, false, ""},
        {TipoCampo::String, std::string("a\0b", 3), true, "o texto contém o caractere nulo"},
        {TipoCampo::String, std::string("a\0b", 3), false, "o texto contém o caractere nulo"},
        {TipoCampo::Memo, std::string("a\xff"), false, "bytes que não formam caracteres UTF-8 válidos"},
        {TipoCampo::String, std::string("ação ✓"), true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada.AsString());
        TnClientDataSet ds;
        auto& campo = ds.AddField("CAMPO", c.tipo, 18, c.tipo == TipoCampo::FMTBcd ? 2 : -1);
        campo.SetDisplayLabel("Quantia");
        ds.CreateDataSet();
        ds.Append();
        // A case with an empty reason must be taken and one with a reason must throw; the check
        // after the call and the first checks in the handler catch the two ways of going wrong.
        // The message has to start with the caption "Quantia: ", while Campo still gives the
        // field's real name.
        try {
            if (c.texto)
                campo.SetText(c.entrada.AsString());
            else
                campo.SetValorInformado(c.entrada);
            EXPECT_STREQ(c.motivo, "") << "taken";
        } catch (const EnField& e) {
            EXPECT_EQ(e.Campo(), "CAMPO");
            EXPECT_NE(std::string(c.motivo), "") << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Quantia: ", 0), 0U) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
            EXPECT_TRUE(campo.IsNull()) << "nothing set";
        }
    }
    // A computed value keeps being rounded to the field's scale.
    TnClientDataSet ds;
    auto& valor = ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
    ds.CreateDataSet();
    ds.Append();
    // For contrast, SetValue on a similar field takes four places and rounds 2.5025 to 2.50
    // without an error.
    valor.SetValue(Decimal::Parse("2.5025"));
    EXPECT_EQ(valor.Value().AsDecimal().ToString(), "2.50");
}

// Whoever writes, a decimal field takes only what its column's precision holds. The value is not set.
TEST(TnFieldValorGravavel, TextoEFaixaDaColuna) {
    struct Caso {
        TipoCampo tipo;
        Variant entrada;
        const char* motivo; // empty: taken
    };
    const std::vector<Caso> casos = {
        {TipoCampo::FMTBcd, Decimal::Parse("99999999999999.99"), ""},
        {TipoCampo::FMTBcd, Decimal::Parse("-99999999999999.99"), ""},
        {TipoCampo::FMTBcd, Decimal::Parse("100000000000000"), "está fora da faixa do campo"},
        {TipoCampo::FMTBcd, Decimal::Parse("-100000000000000.00"), "está fora da faixa do campo"},
        // An integer says the range it takes, without the field's own name.
        {TipoCampo::Smallint, Variant(40000), "40000 está fora da faixa permitida (de -32768 a 32767)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada.AsString());
        TnClientDataSet ds;
        auto& campo = ds.AddField("CAMPO", c.tipo, 16, c.tipo == TipoCampo::FMTBcd ? 2 : -1);
        ds.CreateDataSet();
        ds.Append();
        try {
            campo.SetValue(c.entrada);
            EXPECT_STREQ(c.motivo, "") << "taken";
        } catch (const EnField& e) {
            EXPECT_EQ(e.Campo(), "CAMPO");
            EXPECT_NE(std::string(c.motivo), "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
            EXPECT_TRUE(campo.IsNull()) << "nothing set";
        }
    }
}

// The validation handler already reads the new value through the field. If it throws, the earlier
// value is put back and the change handler is not called, which is why two values were seen but
// only one change was counted.
TEST_F(TnClientDataSetTest, OnValidateVeONovoValorEPodeRecusar) {
    auto& nome = ds.FieldByName("NOME");
    std::vector<std::string> vistos;
    nome.SetOnValidate([&](TnField& f) {
        vistos.push_back(f.AsString());
        if (f.AsString().empty()) throw EnField(f.Nome(), "Informe o nome");
    });
    int mudancas = 0;
    nome.SetOnChange([&](TnField&) { ++mudancas; });
    ds.Edit();
    nome.SetValue("novo");
    EXPECT_THROW(nome.SetValue(""), EnField);
    EXPECT_EQ(nome.AsString(), "novo");
    EXPECT_EQ(vistos, (std::vector<std::string>{"novo", ""}));
    EXPECT_EQ(mudancas, 1);
    // Chaining: the screen's handler runs the one it replaced.
    auto anterior = nome.SetOnChange(nullptr);
    nome.SetOnChange([&, anterior](TnField& f) {
        mudancas += 10;
        anterior(f);
    });
    nome.SetValue("outro");
    EXPECT_EQ(mudancas, 12);
}

// A screen adds its handling after what the event or the field already does, with or without a handler.
TEST_F(TnClientDataSetTest, DepoisDoEventoEDaAlteracaoMantemOHandlerAnterior) {
    std::vector<std::string> ordem;
    fw::DepoisDoEvento(ds, Evento::AfterEdit, [&] { ordem.push_back("primeiro"); });
    fw::DepoisDoEvento(ds, Evento::AfterEdit, [&] { ordem.push_back("segundo"); });
    auto& nome = ds.FieldByName("NOME");
    nome.SetOnChange([&](TnField& f) { ordem.push_back("campo " + f.AsString()); });
    fw::DepoisDaAlteracao(nome, [&] { ordem.push_back("depois " + nome.AsString()); });
    ds.Edit();
    nome.SetValue("novo");
    EXPECT_EQ(ordem, (std::vector<std::string>{"primeiro", "segundo", "campo novo", "depois novo"}));
}

// Text is for typing and DisplayText for showing. The first uses a decimal comma and the field's
// places with no thousands separator, and ignores the display format. What SetText reads follows
// the same habits, with dots as thousands: "2.000,5" is stored as 2000.50.
TEST_F(TnClientDataSetTest, TextosDeEdicaoEDeExibicao) {
    auto& valor = ds.FieldByName("VALOR");
    auto& data = ds.FieldByName("DATA");
    EXPECT_EQ(valor.Text(), "1500,00");
    EXPECT_EQ(data.Text(), "05/01/2024");
    valor.SetDisplayFormat("#,##0.00");
    data.SetDisplayFormat("mmm/yyyy");
    EXPECT_EQ(valor.DisplayText(), "1.500,00");
    EXPECT_EQ(data.DisplayText(), "jan/2024");
    ds.Edit();
    valor.SetText("2.000,5");
    EXPECT_EQ(valor.AsDecimal().ToString(), "2000.50");
    std::string recebido;
    // Once set, the handler takes over the conversion: it gets the raw text "7", and only its own
    // SetValue("70") reaches the field.
    valor.SetOnSetText([&](TnField& f, const std::string& t) {
        recebido = t;
        f.SetValue(t + "0");
    });
    valor.SetText("7");
    EXPECT_EQ(recebido, "7");
    EXPECT_EQ(valor.AsInteger(), 70);
    // One handler serves both texts, and its flag tells which is wanted: false for Text and true
    // for DisplayText, the only one to get the "R$ " prefix.
    valor.SetOnGetText(
        [](const TnField& f, std::string& t, bool exibicao) { t = (exibicao ? "R$ " : "") + f.AsString(); });
    EXPECT_EQ(valor.Text(), "70.00");
    EXPECT_EQ(valor.DisplayText(), "R$ 70.00");
}

// One natured format serves rows of both natures: a credit row reads it with its sections swapped.
TEST(TnFieldNatureza, FormatoComSecoesPelaNaturezaDaLinha) {
    TnClientDataSet saldos;
    saldos.AddField("NATUREZA", TipoCampo::String, 1);
    saldos.AddField("NATURAL", TipoCampo::Smallint);
    auto& saldo = saldos.AddField("SALDO", TipoCampo::FMTBcd, 18, 2);
    saldos.CreateDataSet();
    saldo.SetDisplayFormat("#,##0.00D;#,##0.00C");
    struct Caso {
        Variant natureza;
        const char* campo;
        const char* valor;
        const char* texto;
    };
    const std::vector<Caso> casos{
        {Variant("D"), "NATUREZA", "1234.5", "1.234,50D"},
        {Variant("D"), "NATUREZA", "-1234.5", "1.234,50C"},
        {Variant("C"), "NATUREZA", "1234.5", "1.234,50C"},
        {Variant("C"), "NATUREZA", "-10", "10,00D"},
        {Variant(-1), "NATURAL", "1234.5", "1.234,50C"},
        {Variant(1), "NATURAL", "1234.5", "1.234,50D"},
        {Variant(), "NATUREZA", "1234.5", "1.234,50D"},
        {Variant("C"), "", "1234.5", "1.234,50D"},
        {Variant("C"), "SEMCAMPO", "-1234.5", "1.234,50C"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
        // The nature field is changed from case to case on the same dataset, and DisplayText then
        // reads it from the current row, which is the one just posted.
        saldo.SetCampoNatureza(c.campo);
        saldos.Append();
        // Only the two existing fields can be given a value; the empty and the unknown name serve
        // to show that the balance is still formatted.
        if (std::string(c.campo) == "NATUREZA" || std::string(c.campo) == "NATURAL")
            saldos.FieldByName(c.campo).SetValue(c.natureza);
        saldo.SetValue(Variant(Decimal::Parse(c.valor)));
        saldos.Post();
        EXPECT_EQ(saldo.DisplayText(), c.texto);
        // The editing text keeps the plain value.
        EXPECT_EQ(saldo.Text(), Decimal::Parse(c.valor).Rescale(2).ToStringBR(-1, false));
    }
}

// OldValue belongs to the change log and not to the last Post. After 10 and then 20 are posted it
// is still the loaded 1500, and only the merge makes 20 the old value. A new row has none, either
// while it is being typed or after it is posted.
TEST_F(TnClientDataSetTest, ValorAntigoENovo) {
    auto& valor = ds.FieldByName("VALOR");
    ds.Edit();
    valor.SetValue("10");
    EXPECT_EQ(valor.OldValue(), Variant(Decimal::Parse("1500.00")));
    EXPECT_EQ(valor.NewValue(), Variant(Decimal(10)));
    ds.Post();
    ds.Edit();
    valor.SetValue("20");
    ds.Post();
    EXPECT_EQ(valor.OldValue(), Variant(Decimal::Parse("1500"))) << "as loaded until merged";
    EXPECT_EQ(valor.Value(), Variant(Decimal(20)));
    ds.MergeChangeLog();
    EXPECT_EQ(valor.OldValue(), Variant(Decimal(20)));
    ds.Append();
    EXPECT_TRUE(valor.OldValue().IsNull());
    valor.SetValue(5);
    ds.Post();
    EXPECT_TRUE(valor.OldValue().IsNull()) << "a row not yet applied has no old value";
}

// ---- Calculated fields ----

TEST(TnClientDataSetCalculado, OnCalcFieldsAposRolagemEPost) {
    TnClientDataSet ds;
    ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
    ds.AddCalcField("DOBRO", TipoCampo::FMTBcd, 18, 2);
    ds.CreateDataSet();
    int chamadas = 0;
    ds.SetEvento(Evento::OnCalcFields, [&](TnClientDataSet& d) {
        ++chamadas;
        d.FieldByName("DOBRO").SetValue(d.FieldByName("VALOR").AsDecimal() * Decimal(2));
    });
    for (int v : {1, 2, 3}) {
        ds.Append();
        ds.FieldByName("VALOR").SetValue(v);
        ds.Post();
    }
    EXPECT_EQ(ds.FieldByName("DOBRO").AsInteger(), 6);
    ds.First();
    EXPECT_EQ(ds.FieldByName("DOBRO").AsInteger(), 2);
    ds.Next();
    EXPECT_EQ(ds.FieldByName("DOBRO").AsInteger(), 4);
    EXPECT_GE(chamadas, 5);
    // The dataset is only browsing here, so the field refuses the write. The same field was
    // written inside the handler without error, which is the way it is meant to be filled.
    EXPECT_THROW(ds.FieldByName("DOBRO").SetValue(1), ENError) << "only OnCalcFields or an edit writes it";
    // Calculated fields are not stored: the change log carries Null for them.
    auto delta = ds.Delta();
    ASSERT_EQ(delta.size(), 3u);
    EXPECT_EQ(delta[0].novos[0], Variant(Decimal(1)));
    EXPECT_TRUE(delta[0].novos[1].IsNull());
    // They are read in filters and rows copied out.
    ds.SetFilter("DOBRO > 3");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    auto linhas = ds.GetFieldRecordValues();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1][1], Variant(Decimal(6)));
}

// ---- Controls ----

TEST_F(TnClientDataSetTest, DisableControlsSeguraSoAsNotificacoesDaVisao) {
    int notificacoes = 0, rolagens = 0;
    ds.SetOnNotificarVisao([&](TnClientDataSet&) { ++notificacoes; });
    ds.SetEvento(Evento::AfterScroll, [&](TnClientDataSet&) { ++rolagens; });
    ds.DisableControls();
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.Next();
    ds.Edit();
    ds.FieldByName("NOME").SetValue("x");
    ds.Post();
    EXPECT_EQ(rolagens, 1);
    EXPECT_EQ(notificacoes, 0);
    ds.EnableControls();
    EXPECT_EQ(notificacoes, 0);
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(notificacoes, 1);
    ds.Next();
    EXPECT_EQ(notificacoes, 2);
}

// ---- Change log ----

TEST_F(TnClientDataSetTest, CombinacoesDoLogDeAlteracoes) {
    using T = Alteracao::Tipo;
    struct Caso {
        const char* nome;
        std::function<void(TnClientDataSet&)> passos;
        std::vector<T> tipos;
        std::vector<std::string> nomesAntigos; // NOME in antigos, per change ("-" none)
        std::vector<std::string> nomesNovos;   // NOME in novos, per change ("-" none)
    };
    auto editar = [](TnClientDataSet& d, const char* nome) {
        d.Edit();
        d.FieldByName("NOME").SetValue(nome);
        d.Post();
    };
    const std::vector<Caso> casos = {
        {"inclusão",
         [](auto& d) {
             teste::Acrescentar(d, {9, "novo", 1, "1", nullptr});
         },
         {T::Inserido},
         {"-"},
         {"novo"}},
        {"inclusão e edição ficam uma inclusão",
         [&](auto& d) {
             teste::Acrescentar(d, {9, "novo", 1, "1", nullptr});
             editar(d, "novo 2");
         },
         {T::Inserido},
         {"-"},
         {"novo 2"}},
        {"inclusão e exclusão somem",
         [](auto& d) {
             teste::Acrescentar(d, {9, "novo", 1, "1", nullptr});
             d.Delete();
         },
         {},
         {},
         {}},
        {"duas edições ficam uma, com o original",
         [&](auto& d) { editar(d, "a"), editar(d, "b"); },
         {T::Alterado},
         {"Aluguel"},
         {"b"}},
        {"edição e exclusão ficam exclusão com o original",
         [&](auto& d) {
             editar(d, "a");
             d.Delete();
         },
         {T::Excluido},
         {"Aluguel"},
         {"-"}},
        {"edição cancelada não entra",
         [](auto& d) {
             d.Edit();
             d.FieldByName("NOME").SetValue("a");
             d.Cancel();
         },
         {},
         {},
         {}},
        {"edição sem mudança não entra",
         [](auto& d) {
             d.Edit();
             d.Post();
         },
         {},
         {},
         {}},
        {"edição marcada como modificada entra",
         [](auto& d) {
             d.Edit();
             d.SetModified(true);
             d.Post();
         },
         {T::Alterado},
         {"Aluguel"},
         {"Aluguel"}},
        {"na ordem em que aconteceram",
         [&](auto& d) {
             // Deletes the last row, edits the first and then adds one, so the log order can be
             // told from the row order: the delete, made first, is listed first although its row
             // was at the end.
             d.Last();
             d.Delete();
             d.First();
             editar(d, "x");
             teste::Acrescentar(d, {9, "novo", 1, "1", nullptr});
         },
         {T::Excluido, T::Alterado, T::Inserido},
         {"aluguel sala", "Aluguel", "-"},
         {"-", "x", "novo"}},
    };
    for (const auto& c : casos) {
        TnClientDataSet d;
        CriarLancamentos(d);
        Preencher(d, LancamentosPadrao());
        c.passos(d);
        auto delta = d.Delta();
        EXPECT_EQ(d.ChangeCount(), static_cast<int>(c.tipos.size())) << c.nome;
        ASSERT_EQ(delta.size(), c.tipos.size()) << c.nome;
        for (std::size_t i = 0; i < delta.size(); ++i) {
            EXPECT_EQ(delta[i].tipo, c.tipos[i]) << c.nome << " #" << i;
            // Position 1 is NOME. An empty list means the change has no values on that side, old
            // ones for an insertion or new ones for a deletion, and is written as "-" to keep it
            // apart from a null or empty name.
            auto nome = [](const std::vector<Variant>& v) {
                return v.empty() ? std::string("-") : v[1].AsString();
            };
            EXPECT_EQ(nome(delta[i].antigos), c.nomesAntigos[i]) << c.nome << " #" << i;
            EXPECT_EQ(nome(delta[i].novos), c.nomesNovos[i]) << c.nome << " #" << i;
            if (!delta[i].antigos.empty()) {
                // A side that exists carries a value for each of the five fields, whatever number
                // of columns was changed.
                EXPECT_EQ(delta[i].antigos.size(), 5u);
            }
            if (!delta[i].novos.empty()) {
                EXPECT_EQ(delta[i].novos.size(), 5u);
            }
        }
        EXPECT_EQ(d.HouveAlteracoes(), !c.tipos.empty()) << c.nome;
    }
}

// The log keeps the old values of the columns written, yet every question about a changed row's old values
// answers for the whole row: the delta, OldValue of each field, and cancelling every change.
TEST_F(TnClientDataSetTest, LogGuardaOsValoresAntigosDasColunasAlteradas) {
    using T = Alteracao::Tipo;
    using Valores = std::map<int, Variant>; // by field position, over the first row as loaded
    struct Caso {
        const char* nome;
        std::function<void(TnClientDataSet&)> passos;
        T tipo;
        Valores antigos; // where the old values differ from the row as loaded
        Valores novos;   // where the current values differ from it (a delete has none)
    };
    // Goes to the first row each time, because reading the loaded rows beforehand leaves the
    // cursor at the end.
    auto editar = [](TnClientDataSet& d, const char* campo, const Variant& v) {
        d.First();
        d.Edit();
        d.FieldByName(campo).SetValue(v);
        d.Post();
    };
    const std::vector<Caso> casos = {
        {"uma coluna alterada",
         [&](auto& d) { editar(d, "NOME", Variant("a")); },
         T::Alterado,
         {},
         {{1, Variant("a")}}},
        {"duas edições guardam o primeiro antigo de cada coluna",
         [&](auto& d) {
             editar(d, "NOME", Variant("a"));
             editar(d, "CONTA", Variant(99));
             editar(d, "NOME", Variant("b"));
         },
         T::Alterado,
         {},
         {{1, Variant("b")}, {2, Variant(99)}}},
        {"edição sem mudança marcada como modificada",
         [](auto& d) {
             d.First();
             d.Edit();
             d.SetModified(true);
             d.Post();
         },
         T::Alterado,
         {},
         {}},
        {"edição e exclusão",
         [&](auto& d) {
             editar(d, "VALOR", Variant("1"));
             d.First();
             d.Delete();
         },
         T::Excluido,
         {},
         {}},
        {"exclusão sem edição",
         [](auto& d) {
             d.First();
             d.Delete();
         },
         T::Excluido,
         {},
         {}},
        {"gravado na base depois da edição, numa coluna alterada e noutra não",
         [&](auto& d) {
             editar(d, "NOME", Variant("a"));
             d.First();
             // GravarNaBase changes the base as well as the row. NOME had a pending "a", and both
             // its old and new values become "b"; CONTA, not edited before, becomes 77 on both
             // sides. The change stays in the log as an edit, and cancelling brings back "b" and
             // 77, not the loaded values.
             d.GravarNaBase(d.GetBookmark(),
                            {{&d.FieldByName("NOME"), Variant("b")}, {&d.FieldByName("CONTA"), Variant(77)}});
         },
         T::Alterado,
         {{1, Variant("b")}, {2, Variant(77)}},
         {{1, Variant("b")}, {2, Variant(77)}}},
        {"inclusão",
         [](auto& d) {
             teste::Acrescentar(d, {9, "novo", 1, "1", nullptr});
         },
         T::Inserido,
         {},
         {}},
    };
    auto linhas = [](TnClientDataSet& d) {
        std::vector<std::vector<Variant>> todas;
        for (d.First(); !d.Eof(); d.Next()) {
            auto& linha = todas.emplace_back();
            for (auto& f : d.Fields())
                linha.push_back(f.Value());
        }
        return todas;
    };
    // Takes the row by value, so the loaded rows stay intact and can be used again for the next
    // expectation.
    auto sobre = [](std::vector<Variant> linha, const Valores& mudados) {
        for (const auto& [i, v] : mudados)
            linha[static_cast<std::size_t>(i)] = v;
        return linha;
    };
    for (const auto& c : casos) {
        TnClientDataSet d;
        CriarLancamentos(d);
        Preencher(d, LancamentosPadrao());
        const auto carregadas = linhas(d);
        c.passos(d);
        const auto delta = d.Delta();
        ASSERT_EQ(delta.size(), 1u) << c.nome;
        EXPECT_EQ(delta[0].tipo, c.tipo) << c.nome;
        // An inserted row has no old side: the list in the delta is empty, and each field's
        // OldValue is null once the cursor is on that row.
        if (c.tipo == T::Inserido) {
            EXPECT_TRUE(delta[0].antigos.empty()) << c.nome;
            d.GotoBookmark(delta[0].bookmark);
            for (auto& f : d.Fields())
                EXPECT_TRUE(f.OldValue().IsNull()) << c.nome << " " << f.Nome();
        } else {
            const auto antigos = sobre(carregadas[0], c.antigos);
            EXPECT_EQ(delta[0].antigos, antigos) << c.nome;
            if (c.tipo == T::Alterado) {
                EXPECT_EQ(delta[0].novos, sobre(carregadas[0], c.novos)) << c.nome;
                d.GotoBookmark(delta[0].bookmark);
                std::size_t i = 0;
                for (auto& f : d.Fields())
                    EXPECT_EQ(f.OldValue(), antigos[i++]) << c.nome << " " << f.Nome();
            }
        }
        // Whatever the case did, cancelling must give all the rows in their first order, with only
        // the first one carrying what was written to the base. For the insertion the list of
        // differences is empty, so the expected result is the loaded rows and the new one must be
        // gone.
        d.CancelUpdates();
        auto esperadas = carregadas;
        esperadas[0] = sobre(carregadas[0], c.antigos);
        EXPECT_EQ(linhas(d), esperadas) << c.nome << ": cancelling brings back the old values";
    }
}

// The cursor is moved away before the log is read, so reaching code 4 can only come from the
// bookmark in the change.
TEST_F(TnClientDataSetTest, BookmarkDaAlteracaoLevaAoRegistro) {
    ds.MoveBy(3);
    ds.Edit();
    ds.FieldByName("CONTA").SetValue(77);
    ds.Post();
    ds.First();
    auto delta = ds.Delta();
    ASSERT_EQ(delta.size(), 1u);
    ds.GotoBookmark(delta[0].bookmark);
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 4);
}

// After the merge the current rows are the new base, so the cancel has nothing to undo: the
// deleted row stays out, the added one stays in and the edited name is kept.
TEST_F(TnClientDataSetTest, MergeChangeLogAceitaTudo) {
    ds.Edit();
    ds.FieldByName("NOME").SetValue("x");
    ds.Post();
    ds.Last();
    ds.Delete();
    teste::Acrescentar(ds, {9, "novo", 1, "1", nullptr});
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_FALSE(ds.HouveAlteracoes());
    ds.CancelUpdates();
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 3, 4, 9}));
    ds.First();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "x");
}

// Works under an order by name, so the rows change places while they are edited. Renamed "zzz",
// row 1 leaves the top and "Internet", code 4, becomes first and is deleted. The last edit is
// never posted. After the cancel the order is removed to show that row 4 is back in its natural
// position and still has its account 10.
TEST_F(TnClientDataSetTest, CancelUpdatesVoltaABase) {
    ds.SetIndexFieldNames("NOME");
    ds.First();
    ds.Edit();
    ds.FieldByName("NOME").SetValue("zzz");
    ds.Post();
    ds.First();
    ds.Delete(); // "Internet"
    teste::Acrescentar(ds, {9, "novo", 1, "1", nullptr});
    ds.First();
    ds.Edit();
    ds.FieldByName("CONTA").SetValue(1);
    ds.CancelUpdates(); // also drops the pending edit
    EXPECT_EQ(ds.State(), EstadoDataSet::Browse);
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.SetIndexFieldNames("");
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 3, 4, 5})) << "deleted rows come back in their place";
    ds.First();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Aluguel");
    EXPECT_TRUE(ds.Locate("CODIGO", {4}));
    EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 10);
}

// Changes made before the point stay; those made since go: a row appended, one changed, one deleted (the
// positions after it move) and a pending edit. Cancelling afterwards still reaches the loaded values.
TEST_F(TnClientDataSetTest, VoltarAoPontoDesfazSoOQueVeioDepois) {
    ds.First();
    ds.Edit();
    ds.FieldByName("NOME").SetValue("antes");
    ds.Post();
    teste::Acrescentar(ds, {8, "pendente", 1, "1", nullptr});
    const auto ponto = ds.MarcarPonto();
    const auto deltaNoPonto = ds.Delta().size();

    ds.First();
    ds.Delete();
    ASSERT_TRUE(ds.Locate("CODIGO", {8}));
    ds.Edit();
    ds.FieldByName("NOME").SetValue("depois");
    ds.Post();
    ASSERT_TRUE(ds.Locate("CODIGO", {3}));
    ds.Edit();
    ds.FieldByName("CONTA").SetValue(99);
    ds.Post();
    teste::Acrescentar(ds, {9, "novo", 1, "1", nullptr});
    ds.First();
    // Left open on purpose: going back to the point must also drop an edit that was never posted
    // and return to browse.
    ds.Edit();
    ds.FieldByName("NOME").SetValue("em edição");

    ds.VoltarAoPonto(ponto);
    EXPECT_EQ(ds.State(), EstadoDataSet::Browse);
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 3, 4, 5, 8}));
    EXPECT_EQ(ds.Delta().size(), deltaNoPonto);
    ds.First();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "antes");
    ASSERT_TRUE(ds.Locate("CODIGO", {8}));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "pendente");
    ASSERT_TRUE(ds.Locate("CODIGO", {3}));
    EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 20);

    ds.CancelUpdates();
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 3, 4, 5}));
    ds.First();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Aluguel");
}

// The argument is a position in the log, and later positions move down once a change is taken out.
// After the deletion at 1 is applied, the log holds the edit and the insertion, so 0 is still the
// edit. The cancel then undoes only the insertion of row 9, and as the log is empty a further call
// raises an error.
TEST_F(TnClientDataSetTest, MarcarAplicadoAceitaUmaAlteracao) {
    ds.Edit();
    ds.FieldByName("NOME").SetValue("x");
    ds.Post();
    ds.Next();
    ds.Delete();
    teste::Acrescentar(ds, {9, "novo", 1, "1", nullptr});
    ASSERT_EQ(ds.ChangeCount(), 3);
    ds.MarcarAplicado(1); // the delete reached the database
    auto delta = ds.Delta();
    ASSERT_EQ(delta.size(), 2u);
    EXPECT_EQ(delta[0].tipo, Alteracao::Tipo::Alterado);
    EXPECT_EQ(delta[1].tipo, Alteracao::Tipo::Inserido);
    ds.MarcarAplicado(0);
    ds.CancelUpdates();
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 3, 4, 5})) << "applied changes are the base now";
    ds.First();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "x");
    EXPECT_THROW(ds.MarcarAplicado(0), ENError);
}

// Here the changes are named by row and not by position, so they can be given in any order and
// nothing shifts while they are taken out. An unknown row is passed over, unlike a wrong position
// in MarcarAplicado, which raises an error.
TEST_F(TnClientDataSetTest, MarcarAplicadasAceitaAsAlteracoesDasLinhas) {
    ds.Edit();
    ds.FieldByName("NOME").SetValue("x");
    ds.Post();
    ds.Next();
    ds.Delete();
    teste::Acrescentar(ds, {9, "novo", 1, "1", nullptr});
    const auto antes = ds.Delta();
    ASSERT_EQ(antes.size(), 3u);
    // The edit and the insert reached the database; a row without a change is skipped.
    ds.MarcarAplicadas({antes[2].bookmark.linha, antes[0].bookmark.linha, kSemLinha - 1});
    const auto depois = ds.Delta();
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(depois[0].tipo, Alteracao::Tipo::Excluido);
    EXPECT_EQ(depois[0].bookmark.linha, antes[1].bookmark.linha);
}

// The log read one change at a time gives what Delta gives, for each kind of change read, whatever the
// change read before left in the values; it stops when asked, and skips a change dropped meanwhile.
TEST_F(TnClientDataSetTest, LerAlteracoesUmaAUmaComoODelta) {
    ds.Edit();
    ds.FieldByName("NOME").SetValue("x");
    ds.Post();
    ds.Next();
    ds.Delete();
    teste::Acrescentar(ds, {9, "novo", 1, "1", nullptr});
    ds.Last();
    ds.Prior();
    ds.Edit();
    ds.FieldByName("VALOR").SetValue(Variant());
    ds.Post();
    teste::Acrescentar(ds, {10, "outro", 2, "2", "2024-03-01"});
    // Turns a whole change into one line, so two can be compared and a failure can be read. Null
    // is written apart from an empty text, and an empty list shows as a bare pair of brackets.
    const auto texto = [](const Alteracao& a) {
        std::string t = fmt::format("{} {}:", static_cast<int>(a.tipo), a.bookmark.linha);
        for (const auto* valores : {&a.antigos, &a.novos}) {
            t += " [";
            for (const auto& v : *valores)
                t += (v.IsNull() ? std::string("null") : v.AsString()) + ",";
            t += "]";
        }
        return t;
    };
    for (const auto quais :
         {AlteracoesLidas::Todas, AlteracoesLidas::SemExclusoes, AlteracoesLidas::SoExclusoes}) {
        SCOPED_TRACE(static_cast<int>(quais));
        std::vector<std::string> esperadas;
        for (const auto& a : ds.Delta(quais))
            esperadas.push_back(texto(a));
        std::vector<std::string> lidas;
        Alteracao a;
        ds.LerAlteracoes(quais, a, [&] {
            lidas.push_back(texto(a));
            return true;
        });
        EXPECT_EQ(lidas, esperadas);
        EXPECT_FALSE(esperadas.empty());

        // Only some fields read: the same changes, every other value null.
        const std::vector<std::size_t> campos{3, 1};
        std::vector<std::string> mascaradas;
        for (auto d : ds.Delta(quais)) {
            for (auto* valores : {&d.antigos, &d.novos})
                for (std::size_t i = 0; i < valores->size(); ++i)
                    if (i != 1 && i != 3) (*valores)[i] = Variant();
            mascaradas.push_back(texto(d));
        }
        lidas.clear();
        ds.LerAlteracoes(quais, campos, a, [&] {
            lidas.push_back(texto(a));
            return true;
        });
        EXPECT_EQ(lidas, mascaradas);
    }
    EXPECT_EQ(ds.Delta(AlteracoesLidas::SoExclusoes).size(), 1u);
    EXPECT_EQ(ds.Delta(AlteracoesLidas::SemExclusoes).size() + 1, ds.Delta().size());

    // Stopped after the second; the first insert taken back while the first change is read.
    const auto todas = ds.Delta();
    std::vector<LinhaId> lidas;
    Alteracao a;
    // The answer is looked at after the change was delivered, so the one on which the callback
    // says stop is still seen: two rows are read and not one.
    ds.LerAlteracoes(AlteracoesLidas::Todas, a, [&] {
        lidas.push_back(a.bookmark.linha);
        return lidas.size() < 2;
    });
    EXPECT_EQ(lidas, (std::vector<LinhaId>{todas[0].bookmark.linha, todas[1].bookmark.linha}));
    lidas.clear();
    // While the first change is being read, the callback deletes row 9. As that row was only an
    // insertion, it disappears from the log, so the reading must go on to the fourth and fifth
    // changes without delivering it or losing its place.
    ds.LerAlteracoes(AlteracoesLidas::Todas, a, [&] {
        if (lidas.empty()) {
            ds.GotoBookmark(todas[2].bookmark);
            ds.Delete();
        }
        lidas.push_back(a.bookmark.linha);
        return true;
    });
    EXPECT_EQ(lidas, (std::vector<LinhaId>{todas[0].bookmark.linha, todas[1].bookmark.linha,
                                           todas[3].bookmark.linha, todas[4].bookmark.linha}));
}

// A change read over another keeps each value of its own kind and form, whatever kind the change before left
// in its place: an integer past 32 bits, a decimal's places, a text after a null and a null after a text.
TEST(TnClientDataSetLogTest, LerAlteracoesSobreOutraGuardaOTipoDeCadaValor) {
    TnClientDataSet ds;
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.AddField("GRANDE", TipoCampo::Largeint);
    ds.AddField("NOME", TipoCampo::String, 40);
    ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
    ds.AddField("TAXA", TipoCampo::FMTBcd);
    ds.AddField("DATA", TipoCampo::Date);
    ds.AddField("ATIVO", TipoCampo::Boolean);
    ds.AddField("MOMENTO", TipoCampo::DateTime);
    ds.CreateDataSet();
    const std::vector<std::vector<Variant>> linhas{
        {1, 5'000'000'000LL, "um texto mais longo que dezesseis", "1.50", "0.125", "2024-03-01", true,
         "2024-03-01 10:20:30"},
        {Variant(), Variant(), Variant(), Variant(), Variant(), Variant(), Variant(), Variant()},
        {3, 7LL, "curto", "2", "1.5", "2024-12-31", false, "2024-12-31 23:59:59"},
    };
    for (const auto& valores : linhas) {
        ds.Append();
        for (std::size_t c = 0; c < valores.size(); ++c)
            ds.Fields()[c].SetValue(valores[c]);
        ds.Post();
    }
    // Every value starts as a text, then as what the change before left.
    Alteracao a;
    // Fills the object with long texts before the first read, so even the first change has to
    // replace values of another kind in each field.
    a.novos.assign(ds.Fields().size(), Variant("outro valor qualquer, longo"));
    std::size_t lidas = 0;
    ds.LerAlteracoes(AlteracoesLidas::Todas, a, [&] {
        // The cursor is moved to the row being read, so that the field's own value can be the
        // reference. The comparison is exact, because an equal number of another kind would also
        // be wrong here.
        ds.GotoBookmark(a.bookmark);
        EXPECT_EQ(a.novos.size(), ds.Fields().size());
        for (std::size_t c = 0; c < ds.Fields().size(); ++c) {
            const auto lido = ds.Fields()[c].Value();
            EXPECT_TRUE(MesmoValorExato(a.novos[c], lido))
                << ds.Fields()[c].Nome() << " of row " << lidas << ": " << a.novos[c].AsString() << " / "
                << lido.AsString();
        }
        ++lidas;
        return true;
    });
    EXPECT_EQ(lidas, linhas.size());
    // The cursor is on the last row, where GRANDE is 7. The value would fit in 32 bits, but its
    // kind must follow the field and stay 64-bit.
    EXPECT_EQ(ds.FieldByName("GRANDE").Value().Tipo(), TipoValor::Int64);
}

// Changes taken out of the log one by one, in any order, leave the others in the order they were made, each
// still found by its row, also once the log is tidied of what was taken out; the point and the cancel see
// only what is left.
TEST(TnClientDataSetLogTest, AlteracoesRetiradasForaDeOrdemMantemAsOutrasEmOrdem) {
    TnClientDataSet ds;
    teste::CriarLancamentos(ds);
    for (int i = 1; i <= 20; ++i)
        teste::Acrescentar(ds, {i, "linha", i, "1.00", nullptr});
    const auto linhas = ds.Delta();
    ASSERT_EQ(linhas.size(), 20u);
    // A deletion has no new values, so its code is read from the old ones.
    const auto codigosNoLog = [&ds] {
        std::vector<int> codigos;
        for (const auto& a : ds.Delta())
            codigos.push_back((a.novos.empty() ? a.antigos : a.novos).at(0).AsInt());
        return codigos;
    };
    // The even rows applied, from the last; then rows 1 to 13 of the odd ones but 7.
    std::vector<LinhaId> aplicadas;
    for (int i = 20; i >= 2; i -= 2)
        aplicadas.push_back(linhas[static_cast<std::size_t>(i - 1)].bookmark.linha);
    ds.MarcarAplicadas(aplicadas);
    EXPECT_EQ(codigosNoLog(), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    // Positions 0, 2, 4, 8, 10 and 12 of the first reading are codes 1, 3, 5, 9, 11 and 13; 7 is
    // left in, so what remains is not one unbroken stretch. Rows are still named by the ids read
    // at the start, which must stay valid after the first removal.
    ds.MarcarAplicadas({linhas[0].bookmark.linha, linhas[2].bookmark.linha, linhas[4].bookmark.linha,
                        linhas[8].bookmark.linha, linhas[10].bookmark.linha, linhas[12].bookmark.linha});
    EXPECT_EQ(codigosNoLog(), (std::vector<int>{7, 15, 17, 19}));
    EXPECT_EQ(ds.ChangeCount(), 4);
    ds.MarcarAplicado(1);
    EXPECT_EQ(codigosNoLog(), (std::vector<int>{7, 17, 19}));

    // An applied row edited again comes last; a row still logged keeps its place and its kind of change.
    ASSERT_TRUE(ds.Locate("CODIGO", {2}));
    ds.Edit();
    ds.FieldByName("NOME").SetValue("de novo");
    ds.Post();
    ASSERT_TRUE(ds.Locate("CODIGO", {17}));
    ds.Edit();
    ds.FieldByName("NOME").SetValue("ainda nova");
    ds.Post();
    auto delta = ds.Delta();
    ASSERT_EQ(delta.size(), 4u);
    EXPECT_EQ(codigosNoLog(), (std::vector<int>{7, 17, 19, 2}));
    EXPECT_EQ(delta[1].tipo, Alteracao::Tipo::Inserido);
    EXPECT_EQ(delta[3].tipo, Alteracao::Tipo::Alterado);
    EXPECT_EQ(delta[3].antigos[1].AsString(), "linha");

    // Going back to the point undoes more than edits. Rows 7 and 19, marked as applied after it,
    // are pending insertions again, and the deletion of row 4 is gone, so the log has the same
    // four entries in the same order.
    const auto ponto = ds.MarcarPonto();
    ds.MarcarAplicadas({delta[0].bookmark.linha, delta[2].bookmark.linha});
    ASSERT_TRUE(ds.Locate("CODIGO", {4}));
    ds.Delete();
    EXPECT_EQ(codigosNoLog(), (std::vector<int>{17, 2, 4}));
    ds.VoltarAoPonto(ponto);
    EXPECT_EQ(codigosNoLog(), (std::vector<int>{7, 17, 19, 2}));
    EXPECT_EQ(ds.RecordCount(), 20);

    // Cancelling removes the insertions never applied, 7, 17 and 19, and keeps the seventeen
    // applied ones. Row 2 returns to the name it had when it was applied.
    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20}));
    ASSERT_TRUE(ds.Locate("CODIGO", {2}));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "linha");
}

// With the log off, each change goes straight to the base. The count stays at zero even after an
// edit, a deletion and an insertion, and the cancel has nothing to bring back.
TEST_F(TnClientDataSetTest, SemLogAsAlteracoesNaoSaoGuardadas) {
    ds.LogChanges(false);
    EXPECT_FALSE(ds.LogChanges());
    ds.Edit();
    ds.FieldByName("NOME").SetValue("x");
    ds.Post();
    ds.Delete();
    teste::Acrescentar(ds, {9, "novo", 1, "1", nullptr});
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.CancelUpdates();
    EXPECT_EQ(Codigos(ds), (std::vector<int>{2, 3, 4, 5, 9}));
}

// ---- Bulk append ----

// Rows appended in bulk read back as the same rows appended one by one, in an ordered view and through a
// clone; they enter the change log only when it is on, and no dataset event runs.
TEST(TnClientDataSetLote, AcrescimoEmLoteIgualAoAppendUmAUm) {
    const std::vector<teste::Lancamento> novos{{6, "Telefone", 10, "59.90", "2024-03-01"},
                                               {7, nullptr, 20, nullptr, nullptr},
                                               {8, "Seguro", 10, "1200.5", "2024-03-02"}};
    for (const bool log : {true, false}) {
        SCOPED_TRACE(log);
        TnClientDataSet umAUm;
        CriarLancamentos(umAUm);
        Preencher(umAUm, LancamentosPadrao());
        for (const auto& l : novos)
            teste::Acrescentar(umAUm, l);
        umAUm.SetIndexFieldNames("CONTA;CODIGO");

        TnClientDataSet lote;
        CriarLancamentos(lote);
        Preencher(lote, LancamentosPadrao());
        lote.LogChanges(log);
        lote.SetIndexFieldNames("CONTA;CODIGO");
        // Made before the append, so its count of eight shows that rows added in bulk to one
        // dataset are seen through a clone that already existed.
        auto clone = TnClientDataSet::CloneCDS(lote);
        std::vector<Evento> disparados;
        for (const auto e :
             {Evento::BeforeInsert, Evento::OnNewRecord, Evento::BeforePost, Evento::AfterPost})
            lote.SetEvento(e, [&disparados, e](TnClientDataSet&) { disparados.push_back(e); });
        lote.AcrescentarLinhas(novos.size(), [&](std::size_t i, std::vector<Variant>& v) {
            const auto& l = novos[i];
            v = {l.codigo, teste::OuNulo(l.nome), l.conta, teste::OuNulo(l.valor), teste::OuNulo(l.data)};
        });

        EXPECT_EQ(lote.GetFieldRecordValues(), umAUm.GetFieldRecordValues());
        EXPECT_EQ(Codigos(lote), (std::vector<int>{4, 6, 8, 2, 3, 7, 1, 5}));
        EXPECT_EQ(clone->RecordCount(), 8);
        EXPECT_EQ(lote.ChangeCount(), log ? 3 : 0);
        EXPECT_TRUE(disparados.empty());
    }
}

// Rows appended in bulk take their place in an order on a text key whatever order they come in: already in
// order (the grid merges them with its own rows), in a few runs, or backwards (sorted again). Equal names
// keep the order the rows entered.
TEST(TnClientDataSetLote, AcrescimoEmLoteEntraNaOrdemDoIndice) {
    const char* nomes[] = {"Caixa", "Aluguel", "Banco", "Caixa", "Seguro"};
    const auto nome = [&](int codigo) { return std::string(nomes[codigo % 5]); };
    std::vector<int> iniciais{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<int> emOrdem;
    for (int c = 11; c <= 40; ++c)
        emOrdem.push_back(c);
    // Including the code in the comparison puts the batch in order both by name and by code, which
    // is the "in order" case the others are made from.
    const auto porNome = [&](int a, int b) { return std::pair(nome(a), a) < std::pair(nome(b), b); };
    std::stable_sort(emOrdem.begin(), emOrdem.end(), porNome);
    std::vector<int> tresSequencias(emOrdem);
    // The first rotation moves the opening 12 rows to the end, which leaves two ordered stretches.
    // The second turns the first 18 around position 7, splitting one of them. The result is three
    // ordered stretches of 11, 7 and 12 rows.
    std::rotate(tresSequencias.begin(), tresSequencias.begin() + 12, tresSequencias.end());
    std::rotate(tresSequencias.begin(), tresSequencias.begin() + 7, tresSequencias.begin() + 18);
    std::vector<int> aoContrario(emOrdem.rbegin(), emOrdem.rend());
    const std::vector<std::pair<const char*, std::vector<int>>> casos{
        {"in order", emOrdem}, {"in three runs", tresSequencias}, {"backwards", aoContrario}};
    for (const auto& [descricao, novos] : casos) {
        SCOPED_TRACE(descricao);
        TnClientDataSet ds;
        CriarLancamentos(ds);
        ds.SetIndexFieldNames("NOME");
        for (const int c : iniciais)
            teste::Acrescentar(ds, {c, nomes[c % 5], c, "1.00", "2024-01-01"});
        ds.AcrescentarLinhas(novos.size(), [&, &novos = novos](std::size_t i, std::vector<Variant>& v) {
            v = {novos[i], nome(novos[i]), novos[i], "1.00", "2024-01-01"};
        });
        // Equal names in the order the rows entered: the first ten, then the appended ones as they came.
        std::vector<int> esperado(iniciais);
        esperado.insert(esperado.end(), novos.begin(), novos.end());
        // Compares names only. Including the code would wrongly expect the backwards batch to come
        // out in code order, when equal names must keep the order they entered in.
        std::stable_sort(esperado.begin(), esperado.end(), [&](int a, int b) { return nome(a) < nome(b); });
        EXPECT_EQ(Codigos(ds), esperado);
    }
}

// The uncounted form appends until its filler answers false, whose values are dropped: none at all when the
// first call does, and the rows, order and change log of the counted form otherwise.
TEST(TnClientDataSetLote, AcrescimoAteOPreenchedorDizerFimIgualAoContado) {
    const std::vector<teste::Lancamento> novos{{6, "Telefone", 10, "59.90", "2024-03-01"},
                                               {7, nullptr, 20, nullptr, nullptr},
                                               {8, "Seguro", 10, "1200.5", "2024-03-02"}};
    const auto valores = [&](std::size_t i, std::vector<Variant>& v) {
        const auto& l = novos[i];
        v = {l.codigo, teste::OuNulo(l.nome), l.conta, teste::OuNulo(l.valor), teste::OuNulo(l.data)};
    };
    const auto lote = [](TnClientDataSet& ds) {
        CriarLancamentos(ds);
        Preencher(ds, LancamentosPadrao());
        ds.LogChanges(true);
        ds.SetIndexFieldNames("CONTA;CODIGO");
    };
    for (const std::size_t qtd : {std::size_t{0}, std::size_t{2}, novos.size()}) {
        SCOPED_TRACE(qtd);
        TnClientDataSet contado;
        lote(contado);
        contado.AcrescentarLinhas(qtd, valores);

        TnClientDataSet ateFim;
        lote(ateFim);
        std::vector<std::size_t> chamadas;
        // The filler notes each index it is asked for. It is called once more than there are rows,
        // and for that call the index is held to the last entry so that values are still set; as
        // the answer is false, they must not become a row.
        ateFim.AcrescentarLinhas([&](std::size_t i, std::vector<Variant>& v) {
            chamadas.push_back(i);
            // The last call sets values too: they must not enter.
            valores(std::min(i, novos.size() - 1), v);
            return i < qtd;
        });

        // Expects 0 up to qtd, each once and in order. A repeated call, or one after the first
        // false, would change this list.
        std::vector<std::size_t> esperadas(qtd + 1);
        std::iota(esperadas.begin(), esperadas.end(), std::size_t{0});
        EXPECT_EQ(chamadas, esperadas) << "stops at the first false";
        EXPECT_EQ(ateFim.RecordCount(), 5 + static_cast<int>(qtd));
        EXPECT_EQ(ateFim.GetFieldRecordValues(), contado.GetFieldRecordValues());
        EXPECT_EQ(Codigos(ateFim), Codigos(contado));
        EXPECT_EQ(ateFim.ChangeCount(), static_cast<int>(qtd));
        const auto deltaContado = contado.Delta();
        const auto deltaAteFim = ateFim.Delta();
        ASSERT_EQ(deltaAteFim.size(), deltaContado.size());
        for (std::size_t d = 0; d < deltaAteFim.size(); ++d) {
            EXPECT_EQ(deltaAteFim[d].tipo, Alteracao::Tipo::Inserido);
            EXPECT_EQ(deltaAteFim[d].novos, deltaContado[d].novos);
        }
    }
}

// A decimal appended in bulk is stored as SetValue stores it, whatever its places: fewer than the field's
// (scaled up), as many, or more (rounded half up); also a zero and a negative.
TEST(TnClientDataSetLote, DecimalEmLoteGuardadoComoPeloSetValue) {
    const std::vector<Decimal> valores{Decimal(0),
                                       Decimal(7),
                                       Decimal::Parse("-12.5"),
                                       Decimal::Parse("59.90"),
                                       Decimal::Parse("1200.555"),
                                       Decimal::Parse("-0.004"),
                                       Decimal::Parse("3.14159")};
    TnClientDataSet umAUm;
    CriarLancamentos(umAUm);
    for (std::size_t i = 0; i < valores.size(); ++i) {
        umAUm.Append();
        umAUm.FieldByName("CODIGO").SetValue(static_cast<int>(i));
        umAUm.FieldByName("VALOR").SetValue(Variant(valores[i]));
        umAUm.Post();
    }
    TnClientDataSet lote;
    CriarLancamentos(lote);
    lote.AcrescentarLinhas(valores.size(), [&](std::size_t i, std::vector<Variant>& v) {
        // The list arrives with a place for each field, so only the code and the value need to be
        // set. The others must end up null, or the rows would not match those appended one by one.
        v[0] = static_cast<int>(i);
        v[3] = Variant(valores[i]);
    });
    EXPECT_EQ(lote.GetFieldRecordValues(), umAUm.GetFieldRecordValues());
    std::vector<std::string> textos;
    for (lote.First(); !lote.Eof(); lote.Next())
        textos.push_back(lote.FieldByName("VALOR").Value().AsDecimal().ToString());
    EXPECT_EQ(textos,
              (std::vector<std::string>{"0.00", "7.00", "-12.50", "59.90", "1200.56", "0.00", "3.14"}));
}

// A value that does not fit its field stops the append there: the rows before it stay whole, none is
// half written; a row with the wrong number of values is refused.
TEST(TnClientDataSetLote, AcrescimoEmLoteParaNoValorRecusado) {
    struct Caso {
        const char* descricao;
        std::function<void(std::vector<Variant>&)> segunda;
    };
    const std::vector<Caso> casos{
        {"a text in an integer field",
         [](auto& v) {
             v = {2, "b", "abc", "1.00", "2024-01-02"};
         }},
        {"an impossible date",
         [](auto& v) {
             v = {2, "b", 20, "1.00", "31/02/2024"};
         }},
        {"one value short",
         [](auto& v) {
             v = {2, "b", 20, "1.00"};
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        TnClientDataSet ds;
        CriarLancamentos(ds);
        // Any exception will do, because the cases fail for different reasons: a value that does
        // not convert, or a list of the wrong length.
        EXPECT_ANY_THROW(ds.AcrescentarLinhas(3, [&](std::size_t i, std::vector<Variant>& v) {
            if (i == 0)
                v = {1, "a", 10, "5.00", "2024-01-01"};
            else
                c.segunda(v);
        }));
        ASSERT_EQ(ds.RecordCount(), 1);
        ds.First();
        EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 1);
        EXPECT_EQ(ds.FieldByName("DATA").AsData().ToString(), "01/01/2024");
        // The dataset stays usable: a row appended afterwards lines up in every column.
        teste::Acrescentar(ds, {9, "z", 30, "7.00", "2024-05-05"});
        ds.Last();
        EXPECT_EQ(ds.FieldByName("CONTA").AsInteger(), 30);
        EXPECT_EQ(ds.FieldByName("NOME").AsString(), "z");
    }
}

} // namespace
} // namespace fw
