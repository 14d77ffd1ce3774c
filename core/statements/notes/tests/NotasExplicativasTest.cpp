// The explanatory-note screens (general notes and notes per period), their bodies in desktop and web mode,
// and the copy of a notes index's items into another index.

#include "core/statements/notes/VornDMNotaExplicaIndiceDet_U.h"
#include "core/statements/notes/VornDMNotaExplicaIndice_U.h"
#include "core/statements/notes/VornDMNotaExplicaPeriodo_U.h"
#include "core/statements/notes/VornDMNotaExplica_U.h"
#include "core/statements/notes/VornDuplicadorNotaExplicaIndiceDet_U.h"
#include "framework/accounting/ControleNotaExplicativa.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/data/TnField.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/ArquivosWeb.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Company 1 has general notes 1 and 2 and, in March 2026, period notes 1 and 2; index 1 holds item 1 (note
// 1, account 10) and item 2 (period note 2); index 2 is empty.
class NotasExplicativasTest : public ::testing::Test {
protected:
    // Builds the seed in dependency order, from company to notes, indexes, items and accounts.
    // Company 1 is then made the selected one, before a test opens any screen.
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move because the session owns the dialogs from the
        // next line on. Tests script answers through it and must not delete it.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa 1')");
        Sql("INSERT INTO NOTAEXPLICA (CODIGOEMPRESA, CODIGONOTAEXPLICA, DESCRNOTAEXPLICA, SITUACNOTAEXPLICA, "
            "DETALHNOTAEXPLICA) VALUES (1, 1, 'Contexto', 1, 'a'), (1, 2, 'Políticas', 1, 'b')");
        // April also gets a note numbered 1, so a sequence number alone does not identify a period
        // note. Searches have to give the date as well.
        Sql("INSERT INTO NOTAEXPLICAPERIODO (CODIGOEMPRESA, DATANOTAEXPLICA, SEQNOTAEXPLICA, "
            "DESCRNOTAEXPLICA, "
            "DETALHNOTAEXPLICA) VALUES (1, '2026-03-01', 1, 'Março 1', 'x'), (1, '2026-03-01', 2, 'Março 2', "
            "'y'), (1, '2026-04-01', 1, 'Abril 1', 'z')");
        Sql("INSERT INTO NOTAEXPLICAINDICE (CODIGOEMPRESA, SEQUENCIA, DESCRINDICE) VALUES (1, 1, 'Anual'), "
            "(1, 2, 'Novo')");
        // A general item leaves the date and period code null, while a period item leaves the
        // general code null. Period note 2 is named by its date together with its number.
        Sql("INSERT INTO NOTAEXPLICAINDICEDET (CODIGOEMPRESA, SEQUENCIA, SEQINDICE, CODIGONOTAEXPLGERAL, "
            "DATANOTAEXPLICA, CODIGONOTAEXPLPERIODO, ATIVO) VALUES (1, 1, 1, 1, NULL, NULL, '1'), (1, 1, 2, "
            "NULL, '2026-03-01', 2, '1')");
        // The two items carry different accounts, 10 and 20, so a test that copies, moves or
        // deletes an item can tell whose accounts followed it.
        Sql("INSERT INTO RELACNOTAEXPLINDICEPLESPEC (CODIGOEMPRESA, SEQUENCIA, SEQINDICE, CONTACTB) VALUES "
            "(1, 1, 1, 10), (1, 1, 2, 20)");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // Joins the first column of each row with commas in query order, so rows 20 and 30 give
    // "20,30". A null is written as "null" and no rows give an empty string, which keeps the two
    // apart. Queries returning several rows need an ORDER BY for a stable result.
    std::string Texto(const std::string& sql) {
        std::string texto;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& l : rs->Linhas())
            texto += (texto.empty() ? "" : ",") + (l[0].IsNull() ? std::string("null") : l[0].AsString());
        return texto;
    }
    // Creates the screen from its registered class name and opens its data before handing it over,
    // so a test can call Locate or Insert at once. T has to match the class that the name stands
    // for. The caller gets a reference and does not delete it.
    template <class T> T& Tela(const char* classe) {
        auto& dm = fw::CriarDMComo<T>(classe);
        dm.Abrir();
        return dm;
    }
    // Reads the body back through SQL rather than from the dataset, so the value checked is the
    // one that Salvar really stored.
    std::string Corpo(int codigo) {
        return Texto(
            "SELECT DETALHNOTAEXPLICA FROM NOTAEXPLICA WHERE CODIGOEMPRESA = 1 AND CODIGONOTAEXPLICA = " +
            std::to_string(codigo));
    }
    // Sets only the description and the body. The code and the status are left to the screen, and
    // the test that uses this checks what it fills in for them.
    void GravarNota(TVornDMNotaExplica& dm, const std::string& corpo) {
        auto& ds = dm.CDS();
        ds.Insert();
        ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Nova"));
        ds.FieldByName("DETALHNOTAEXPLICA").SetValue(Variant(corpo));
        dm.Salvar();
    }

    // The order of these members matters: the session connects through the database, the scope
    // refers to the session and con is a reference into it. Destruction runs the other way, so the
    // database outlives everything that uses it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned; it points into the session's dialogs once SetUp has run.
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(NotasExplicativasTest, CorpoPerdeControlesDentroDosPlaceholdersAoGravar) {
    auto& dm = Tela<TVornDMNotaExplica>("TVornDMNotaExplica");
    struct Caso {
        std::string digitado;
        std::string gravado;
    };
    // The first body has no placeholder and keeps its RTF controls. In the second, the controls
    // after "@var(" go together with the space that ends each one, so "ctb\b0 EMP\i ;1" becomes
    // "ctbEMP;1". The third never closes its placeholder and is cleaned up to the end of the text.
    const std::vector<Caso> casos{
        {"{\\rtf1 sem marcadores \\b negrito}", "{\\rtf1 sem marcadores \\b negrito}"},
        {"{\\rtf1 @var(ctb\\b0 EMP\\i ;1) fim}", "{\\rtf1 @var(ctbEMP;1) fim}"},
        {"@var(ctbSan;nConta \\b x", "@var(ctbSan;nConta x"},
    };
    // Notes 1 and 2 come from the seed, so the increment before each read expects the new notes to
    // be numbered 3, 4 and 5.
    int codigo = 2;
    for (const auto& caso : casos) {
        GravarNota(dm, caso.digitado);
        EXPECT_EQ(Corpo(++codigo), caso.gravado) << caso.digitado;
    }
    // No test step sets the status, so the 1 found here was filled in during the insert.
    EXPECT_EQ(Texto("SELECT SITUACNOTAEXPLICA FROM NOTAEXPLICA WHERE CODIGONOTAEXPLICA = 3"), "1");
}

TEST_F(NotasExplicativasTest, PeriodoGravaCorpoComoDigitadoENumeraNoPeriodo) {
    auto& dm = Tela<TVornDMNotaExplicaPeriodo>("TVornDMNotaExplicaPeriodo");
    auto& ds = dm.CDS();
    ds.Insert();
    ds.FieldByName("DATANOTAEXPLICA").SetValue(Variant(fw::Data(2026, 3, 1)));
    ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Março 3"));
    // The same kind of control that a general note loses inside a placeholder has to survive here,
    // since period notes keep the body as typed.
    ds.FieldByName("DETALHNOTAEXPLICA").SetValue(Variant("@var(ctb\\b EMP;1)"));
    dm.Salvar();
    // March already holds sequences 1 and 2, so the new note is looked up as 3 although the test
    // gives it no number.
    EXPECT_EQ(Texto("SELECT DETALHNOTAEXPLICA FROM NOTAEXPLICAPERIODO WHERE DATANOTAEXPLICA = '2026-03-01' "
                    "AND SEQNOTAEXPLICA = 3"),
              "@var(ctb\\b EMP;1)");

    // This second insert leaves out only the body, so the refusal can be put down to that field.
    // Cancel then drops the refused row.
    ds.Insert();
    ds.FieldByName("DATANOTAEXPLICA").SetValue(Variant(fw::Data(2026, 3, 1)));
    ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Sem corpo"));
    EXPECT_THROW(dm.Salvar(), fw::ENError) << "fora do navegador o corpo é obrigatório";
    ds.Cancel();
}

TEST_F(NotasExplicativasTest, MoverNotaRecusaEdicaoEFicaNoProprioPeriodo) {
    auto& dm = Tela<TVornDMNotaExplicaPeriodo>("TVornDMNotaExplicaPeriodo");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("DATANOTAEXPLICA;SEQNOTAEXPLICA", {Variant(fw::Data(2026, 3, 1)), Variant(2)}));
    // Opening the row for editing is enough to block the move, even with no field changed. The
    // move is tried again after Cancel with the same row current.
    ds.Edit();
    try {
        dm.MoverRegistro("acima");
        ADD_FAILURE() << "moveu em edição";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), "É necessário gravar o registro antes");
    }
    ds.Cancel();
    EXPECT_TRUE(dm.MoverRegistro("acima"));
    // March 2 and March 1 have traded places, while the April note keeps its own position after
    // them.
    EXPECT_EQ(
        Texto("SELECT DESCRNOTAEXPLICA FROM NOTAEXPLICAPERIODO ORDER BY DATANOTAEXPLICA, SEQNOTAEXPLICA"),
        "Março 2,Março 1,Abril 1");
    // April 1 is the first of its period but not the first row of the table. A move that ignored
    // the date would swap it with a March note; the expected answer is false, without an
    // exception.
    ASSERT_TRUE(ds.Locate("DATANOTAEXPLICA;SEQNOTAEXPLICA", {Variant(fw::Data(2026, 4, 1)), Variant(1)}));
    EXPECT_FALSE(dm.MoverRegistro("acima")) << "a primeira do período não sobe para o período anterior";
}

TEST_F(NotasExplicativasTest, NotaUsadaPorIndiceNaoEExcluidaEOutraE) {
    auto& dm = Tela<TVornDMNotaExplica>("TVornDMNotaExplica");
    auto& ds = dm.CDS();
    // Note 1 is the one that item 1 of index 1 refers to, which is what makes the deletion fail.
    ASSERT_TRUE(ds.Locate("CODIGONOTAEXPLICA", {Variant(1)}));
    // The answer to the confirmation has to be scripted before the deletion starts. With the
    // question answered, the failure that follows comes from the check on use and not from the
    // dialog.
    dialogos->Responder("TVornDMNotaExplica.ConfirmarExclusao", 0);
    // Delete by itself raises nothing here; the refusal is expected from Salvar, when the deletion
    // would reach the database.
    ds.Delete();
    try {
        dm.Salvar();
        ADD_FAILURE() << "excluiu a nota usada";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Registro não pode ser excluído pois a nota está sendo utilizada em um ídice de notas "
                  "explicativas.");
    }
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICA WHERE CODIGONOTAEXPLICA = 1"), "1");
}

TEST_F(NotasExplicativasTest, PlaceholderDoMenuEntraNoCorpoEmEdicao) {
    auto& dm = Tela<TVornDMNotaExplica>("TVornDMNotaExplica");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGONOTAEXPLICA", {Variant(2)}));
    // With nothing before the " - " there is no placeholder to insert. The call returns false and
    // must leave the dataset in Browse, so that a useless menu choice does not open an edit.
    EXPECT_FALSE(dm.InserirPlaceholder(" - nada"));
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Browse);
    // The menu text is cut at " - " and loses its "&", so "@var(ctbEMP;&3) - Nome Empresa" gives
    // "@var(ctbEMP;3)". Position 0 puts it before the existing body "b", and the dataset goes into
    // Edit by itself.
    EXPECT_TRUE(dm.InserirPlaceholder("@var(ctbEMP;&3) - Nome Empresa", 0));
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Edit);
    // The insertion changes only the record being edited; the stored body changes with this save.
    dm.Salvar();
    EXPECT_EQ(Corpo(2), "@var(ctbEMP;3)b");
}

// In the browser the body travels as a file: an upload is named by its id in the session's store, and the
// download is written under a name made from the description.
class NotasExplicativasWebTest : public NotasExplicativasTest {
protected:
    // Cloud mode and the temporary folder are set before a test creates a screen, because the
    // screen shows different body fields in that mode. The base SetUp comes first, so the seed is
    // the same as on the desktop.
    void SetUp() override {
        NotasExplicativasTest::SetUp();
        sessao.SetCloud(true);
        fw::DefinirDirTempUsuario(pasta.Caminho());
    }
    // Clears the folder setting while pasta still exists, since TearDown runs before the fixture
    // is destroyed. Without it the setting would go on naming a folder that belongs to a finished
    // test.
    void TearDown() override { fw::DefinirDirTempUsuario({}); }

    fw::teste::PastaTemporaria pasta;
};

TEST_F(NotasExplicativasWebTest, EnvioPorIdCarregaOCorpoEIdDesconhecidoNaoGravaNada) {
    auto& dm = Tela<TVornDMNotaExplica>("TVornDMNotaExplica");
    auto& ds = dm.CDS();
    // The two fields swap roles in the browser: the body itself is hidden, and the field that
    // takes the upload's id is shown in its place.
    EXPECT_FALSE(ds.FieldByName("DETALHNOTAEXPLICA").Visible());
    EXPECT_TRUE(ds.FieldByName("ARQUIVOCLOUD").Visible());

    std::string bytes = "{\\rtf1 @var(ctb\\b EMP;1)}";
    // The NUL is appended separately because a string built from a literal would stop at it. It
    // stands for a terminator at the end of the uploaded bytes, which must not reach the stored
    // body.
    bytes.push_back('\0');
    const auto enviado = sessao.Servico<fw::web::ArquivosWeb>().Guardar("nota.rtf", bytes);
    ds.Insert();
    ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Balanço Patrimonial 2024"));
    // Only the id goes into the record. Salvar uses it to fetch the stored bytes and then cleans
    // them as it does a typed body.
    ds.FieldByName("ARQUIVOCLOUD").SetValue(Variant(enviado.id));
    dm.Salvar();
    EXPECT_EQ(Corpo(3), "{\\rtf1 @var(ctbEMP;1)}") << "sem o NUL final e sem os controles no marcador";

    // The path belongs to the very file that was just accepted by id, so the refusal concerns the
    // form of the reference and not a file that does not exist.
    ds.Insert();
    ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Caminho"));
    ds.FieldByName("ARQUIVOCLOUD").SetValue(Variant(enviado.caminho.string()));
    EXPECT_THROW(dm.Salvar(), fw::ENError) << "um caminho não é um id do armazém";
    ds.Cancel();
    // Two seeded notes plus the one uploaded by id make three; the refused insert added nothing.
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICA"), "3");

    // Changing only the description must not be taken as an empty upload, which would erase the
    // body "b".
    ASSERT_TRUE(ds.Locate("CODIGONOTAEXPLICA", {Variant(2)}));
    ds.Edit();
    ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Políticas contábeis"));
    dm.Salvar();
    EXPECT_EQ(Corpo(2), "b") << "sem arquivo enviado o corpo fica como estava";
}

TEST_F(NotasExplicativasWebTest, BaixarNotaEntregaArquivoComNomeLimpo) {
    auto& dm = Tela<TVornDMNotaExplica>("TVornDMNotaExplica");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGONOTAEXPLICA", {Variant(1)}));
    ds.Edit();
    // This description has an accent and spaces, and the file name drops both: "Balanço
    // Patrimonial 2024" becomes "BalancoPatrimonial2024.rtf". It is saved first because the
    // download works on the current record.
    ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Balanço Patrimonial 2024"));
    dm.Salvar();
    auto* acao = dm.Acoes().FindAction("nActDownloadNotaExplica");
    ASSERT_NE(acao, nullptr);
    ASSERT_TRUE(acao->Execute());
    ASSERT_TRUE(acao->ArquivoEntregue());
    EXPECT_EQ(acao->ArquivoEntregue()->nome, "BalancoPatrimonial2024.rtf");
    // The file has to lie directly in the folder that SetUp gave to the session's user, and its
    // content is the body "a" of note 1 unchanged.
    EXPECT_EQ(acao->ArquivoEntregue()->caminho.parent_path(), pasta.Caminho());
    EXPECT_EQ(fw::teste::PastaTemporaria::Ler(acao->ArquivoEntregue()->caminho), "a");
}

TEST_F(NotasExplicativasWebTest, PeriodoNovoSemCorpoNoNavegador) {
    auto& dm = Tela<TVornDMNotaExplicaPeriodo>("TVornDMNotaExplicaPeriodo");
    auto& ds = dm.CDS();
    ds.Insert();
    ds.FieldByName("DATANOTAEXPLICA").SetValue(Variant(fw::Data(2026, 5, 1)));
    ds.FieldByName("DESCRNOTAEXPLICA").SetValue(Variant("Maio"));
    // The same insert without a body is refused on the desktop. Here it passes and stores a real
    // null, which Texto writes as "null"; an empty body would give an empty string.
    dm.Salvar();
    EXPECT_EQ(Texto("SELECT DETALHNOTAEXPLICA FROM NOTAEXPLICAPERIODO WHERE DATANOTAEXPLICA = '2026-05-01'"),
              "null");
}

TEST_F(NotasExplicativasTest, CopiaDeIndiceRepetePerguntaECopiaItensEscolhidosComContas) {
    auto& dm = Tela<TVornDMNotaExplicaIndice>("TVornDMNotaExplicaIndice");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("SEQUENCIA", {Variant(1)}));
    // Index 1 already has items, so the copy must be refused as a destination. No dialog answers
    // have been scripted at this point.
    try {
        dm.CopiarNotasDeOutroIndice();
        ADD_FAILURE() << "copiou para um índice com itens";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), "O índice já possui notas explicativas cadastradas, para copiar de "
                                         "outro índice primeiro exclua as notas atuais");
    }

    ASSERT_TRUE(ds.Locate("SEQUENCIA", {Variant(2)}));
    // Answers under one name are used up in order. The first names index 2 itself, which brings
    // the message checked below and the question again; the second names index 1 and is accepted.
    // The last one picks item 2 alone.
    dialogos->ResponderTexto("IndiceOrigem", "2");
    dialogos->ResponderTexto("IndiceOrigem", "1");
    dialogos->ResponderTexto("NotasCopiar", "2");
    dm.CopiarNotasDeOutroIndice();
    EXPECT_EQ(dialogos->Mostradas().back(), "O índice a ser copiado não pode ser igual ao índice atual.");
    // The copied item keeps its number 2 although it is the only one in the new index, and account
    // 20 comes with it.
    EXPECT_EQ(Texto("SELECT SEQINDICE FROM NOTAEXPLICAINDICEDET WHERE SEQUENCIA = 2"), "2");
    EXPECT_EQ(Texto("SELECT CONTACTB FROM RELACNOTAEXPLINDICEPLESPEC WHERE SEQUENCIA = 2"), "20");
}

TEST_F(NotasExplicativasTest, CopiaDeIndiceCanceladaOuSemEscolhaNaoCopia) {
    // The copier is used directly on the connection here, with company and index passed in, so no
    // index screen has to be open.
    TDuplicadorNotaExplicaIndiceDet duplicador(con);
    // Each entry describes the item and ends in "=" and a number, the form in which the answers to
    // NotasCopiar name their choices.
    EXPECT_EQ(duplicador.ItensDoIndice(1, 1),
              (std::vector<std::string>{"Sequencia 1   Nota Geral: '1 - Contexto' =1",
                                        "Sequencia 2   Nota Período: '2 - Março 2' =2"}));
    // An answer without a value stands for a cancelled dialog. Cancelling the first question ends
    // the copy, so no answer for the second is scripted.
    dialogos->ResponderTexto("IndiceOrigem", std::nullopt);
    duplicador.DuplicarNotasParaIndice(1, 2);
    dialogos->ResponderTexto("IndiceOrigem", "1");
    dialogos->ResponderTexto("NotasCopiar", std::nullopt);
    duplicador.DuplicarNotasParaIndice(1, 2);
    dialogos->ResponderTexto("IndiceOrigem", "1");
    // A blank and a separator name no item, so this confirmed answer counts as choosing nothing.
    dialogos->ResponderTexto("NotasCopiar", " ; ");
    duplicador.DuplicarNotasParaIndice(1, 2);
    // One count covers the three attempts above, since a copy made by any of them would leave rows
    // in index 2.
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAINDICEDET WHERE SEQUENCIA = 2"), "0");

    dialogos->ResponderTexto("IndiceOrigem", "1");
    // The separator after the last number is accepted and adds no empty choice, so exactly items 1
    // and 2 are copied.
    dialogos->ResponderTexto("NotasCopiar", "1;2;");
    duplicador.DuplicarNotasParaIndice(1, 2);
    EXPECT_EQ(Texto("SELECT SEQINDICE FROM NOTAEXPLICAINDICEDET WHERE SEQUENCIA = 2 ORDER BY 1"), "1,2");
    EXPECT_EQ(Texto("SELECT CONTACTB FROM RELACNOTAEXPLINDICEPLESPEC WHERE SEQUENCIA = 2 ORDER BY 1"),
              "10,20");
}

// An index item names exactly one note of the company, as saved.
TEST_F(NotasExplicativasTest, ItemDoIndiceNomeiaUmaNotaCadastrada) {
    auto& dm = Tela<TVornDMNotaExplicaIndiceDet>("TVornDMNotaExplicaIndiceDet");
    auto& ds = dm.CDS();
    // An empty Variant leaves its field null, and campo is the field the error has to name. In the
    // last case note 2 exists in March but not in April, so the number is only valid together with
    // its date.
    const struct {
        const char* caso;
        Variant geral, data, periodo;
        const char* campo;
    } casos[] = {
        {"nenhuma nota", {}, {}, {}, "CODIGONOTAEXPLGERAL"},
        {"as duas", Variant(2), Variant(fw::Data(2026, 3, 1)), Variant(1), "CODIGONOTAEXPLGERAL"},
        {"geral desconhecida", Variant(9), {}, {}, "CODIGONOTAEXPLGERAL"},
        {"período sem a nota", {}, Variant(fw::Data(2026, 3, 1)), {}, "CODIGONOTAEXPLPERIODO"},
        {"nota de outro período", {}, Variant(fw::Data(2026, 4, 1)), Variant(2), "CODIGONOTAEXPLPERIODO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ds.Insert();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
        // Index 2 is empty, so no case can be refused because its note is already in the index.
        ds.FieldByName("SEQUENCIA").SetValue(Variant(2));
        ds.FieldByName("SEQINDICE").SetValue(Variant(1));
        ds.FieldByName("CODIGONOTAEXPLGERAL").SetValue(c.geral);
        ds.FieldByName("DATANOTAEXPLICA").SetValue(c.data);
        ds.FieldByName("CODIGONOTAEXPLPERIODO").SetValue(c.periodo);
        try {
            dm.Salvar();
            ADD_FAILURE() << "gravou";
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), c.campo) << e.what();
        }
        // Drops the refused row so that the next case starts its own insert from a clean state.
        ds.Cancel();
    }
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAINDICEDET WHERE SEQUENCIA = 2"), "0");

    ds.Insert();
    ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
    ds.FieldByName("SEQUENCIA").SetValue(Variant(2));
    ds.FieldByName("SEQINDICE").SetValue(Variant(1));
    // April does have a note 1, so this pair is valid. ATIVO is not set by the test and is
    // expected to be saved as "1".
    ds.FieldByName("DATANOTAEXPLICA").SetValue(Variant(fw::Data(2026, 4, 1)));
    ds.FieldByName("CODIGONOTAEXPLPERIODO").SetValue(Variant(1));
    dm.Salvar();
    EXPECT_EQ(Texto("SELECT ATIVO FROM NOTAEXPLICAINDICEDET WHERE SEQUENCIA = 2"), "1");
}

// Deleting an item takes its accounts along; deleting an index its items and their accounts.
TEST_F(NotasExplicativasTest, ExclusoesLevamItensEContasEContaConferida) {
    // Account 30 is added to the chart of accounts first, so the link given to item 2 below names
    // an account that exists there.
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES (1, "
        "30, "
        "'1.3', 2, 'Bancos')");
    // The class name selects the screen; the common base type is enough because only its dataset
    // and Salvar are used.
    auto& relac = Tela<fw::TnDMClientDataSet>("TVornDMRelacNotaExplicaIndiceContaCtb");
    auto& dr = relac.CDS();
    dr.Insert();
    dr.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
    dr.FieldByName("SEQUENCIA").SetValue(Variant(1));
    dr.FieldByName("SEQINDICE").SetValue(Variant(2));
    dr.FieldByName("CONTACTB").SetValue(Variant(30));
    relac.Salvar();
    EXPECT_EQ(Texto("SELECT CONTACTB FROM RELACNOTAEXPLINDICEPLESPEC WHERE SEQINDICE = 2 ORDER BY CONTACTB"),
              "20,30");

    auto& itens = Tela<TVornDMNotaExplicaIndiceDet>("TVornDMNotaExplicaIndiceDet");
    ASSERT_TRUE(itens.CDS().Locate("SEQUENCIA;SEQINDICE", {Variant(1), Variant(1)}));
    dialogos->Responder("TVornDMNotaExplicaIndiceDet.ConfirmarExclusao", 0);
    itens.CDS().Delete();
    itens.Salvar();
    // Deleting item 1 removed its account 10. Accounts 20 and 30 remain, both of item 2, which
    // gives "2,2".
    EXPECT_EQ(Texto("SELECT SEQINDICE FROM RELACNOTAEXPLINDICEPLESPEC ORDER BY CONTACTB"), "2,2");

    // This link under index 2 is the control row: deleting index 1 must clear its own accounts and
    // leave this one.
    Sql("INSERT INTO RELACNOTAEXPLINDICEPLESPEC (CODIGOEMPRESA, SEQUENCIA, SEQINDICE, CONTACTB) VALUES (1, "
        "2, "
        "1, 30)");
    auto& indices = Tela<TVornDMNotaExplicaIndice>("TVornDMNotaExplicaIndice");
    ASSERT_TRUE(indices.CDS().Locate("SEQUENCIA", {Variant(1)}));
    dialogos->Responder("TVornDMNotaExplicaIndice.ConfirmarExclusao", 0);
    indices.CDS().Delete();
    indices.Salvar();
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAINDICEDET"), "0");
    EXPECT_EQ(Texto("SELECT SEQUENCIA FROM RELACNOTAEXPLINDICEPLESPEC"), "2") << "o outro índice fica";
}

// The index items and their accounts are looked up read-only, and only the selected company's.
TEST_F(NotasExplicativasTest, ConsultasDosItensEDasContasSoLeemAEmpresaSelecionada) {
    Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Empresa 2')");
    Sql("INSERT INTO NOTAEXPLICA (CODIGOEMPRESA, CODIGONOTAEXPLICA, DESCRNOTAEXPLICA, SITUACNOTAEXPLICA) "
        "VALUES (2, 1, 'Outra', 1)");
    Sql("INSERT INTO NOTAEXPLICAINDICE (CODIGOEMPRESA, SEQUENCIA, DESCRINDICE) VALUES (2, 1, 'Outro')");
    // Company 2 reuses index number 1 with item 7 and account 99. A lookup that filtered by index
    // but not by company would show those numbers in the results.
    Sql("INSERT INTO NOTAEXPLICAINDICEDET (CODIGOEMPRESA, SEQUENCIA, SEQINDICE, CODIGONOTAEXPLGERAL, ATIVO) "
        "VALUES (2, 1, 7, 1, '1')");
    Sql("INSERT INTO RELACNOTAEXPLINDICEPLESPEC (CODIGOEMPRESA, SEQUENCIA, SEQINDICE, CONTACTB) VALUES "
        "(2, 1, 7, 99)");
    struct Caso {
        const char* classe;
        const char* campo;
        std::string esperado;
    };
    for (const auto& c : {Caso{"TVornDCNotaExplicaIndiceDet", "SEQINDICE", "1,2"},
                          Caso{"TVornDCRelacNotaExplicaIndiceContaCtb", "CONTACTB", "10,20"}}) {
        auto& dm = Tela<fw::TnDMClientDataSet>(c.classe);
        EXPECT_EQ(dm.PegarTipoObjeto(), 2) << c.classe;
        std::string lidos;
        dm.CDS().ForEach([&](fw::TnClientDataSet& ds) {
            lidos += (lidos.empty() ? "" : ",") + ds.FieldByName(c.campo).AsString();
        });
        EXPECT_EQ(lidos, c.esperado) << c.classe;
        // Goes back to a real row after the loop, so that the refused Edit is tried on an existing
        // record.
        dm.CDS().First();
        EXPECT_THROW(dm.CDS().Edit(), fw::ENError) << c.classe;
        fw::ListaAcoes acoes;
        // The menu entry is asked of the registered class, found by name, and not of the open
        // screen. Each class must add exactly one action.
        fw::AcharClasse(c.classe)->gerarPrincAction(acoes, {1});
        ASSERT_EQ(acoes.size(), 1U) << c.classe;
        EXPECT_EQ(acoes.front().categoria, "01 Cadastros\\00 Consultas");
    }
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// The messages of an item naming no note or two; a note already in the index refused only on insert.
TEST_F(NotasExplicativasTest, ItemDoIndiceMensagensERepetidaSoNaInclusao) {
    auto& dm = Tela<TVornDMNotaExplicaIndiceDet>("TVornDMNotaExplicaIndiceDet");
    auto& ds = dm.CDS();
    // The last two cases repeat notes that items 1 and 2 of index 1 already hold, which is why
    // this table is run against index 1 and not the empty one.
    const struct {
        const char* caso;
        Variant geral, data, periodo;
        const char* mensagem;
    } casos[] = {
        {"nenhuma nota",
         {},
         {},
         {},
         "Informe ao menos uma Nota Explicativa para o Índice que está sendo cadastrado!"},
        {"as duas", Variant(2), Variant(fw::Data(2026, 3, 1)), Variant(1),
         "Não é possível informar uma Nota Explicativa Geral e uma Periódica para o mesmo índice!"},
        {"geral repetida",
         Variant(1),
         {},
         {},
         "A Nota Explicativa Geral informada já está cadastrada para este período!"},
        {"periódica repetida",
         {},
         Variant(fw::Data(2026, 3, 1)),
         Variant(2),
         "A Nota Explicativa Periódica informada já está cadastrada para este período!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ds.Insert();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
        ds.FieldByName("SEQUENCIA").SetValue(Variant(1));
        // Number 3 is free in index 1, so a refusal cannot come from a clash of item numbers.
        ds.FieldByName("SEQINDICE").SetValue(Variant(3));
        ds.FieldByName("CODIGONOTAEXPLGERAL").SetValue(c.geral);
        ds.FieldByName("DATANOTAEXPLICA").SetValue(c.data);
        ds.FieldByName("CODIGONOTAEXPLPERIODO").SetValue(c.periodo);
        try {
            dm.Salvar();
            ADD_FAILURE() << "gravou";
        } catch (const fw::EnField& e) {
            // All four cases report the general note's field, even when the repeated note is a
            // period one. The text is searched for and not compared whole, as the exception may
            // carry more around it.
            EXPECT_EQ(e.Campo(), "CODIGONOTAEXPLGERAL");
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        ds.Cancel();
    }
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAINDICEDET WHERE SEQINDICE = 3"), "0");
    // Item 1 holds a note that is in the index, namely its own. If the check for repeats also ran
    // on edits, the item would be refused for finding itself.
    ASSERT_TRUE(ds.Locate("SEQUENCIA;SEQINDICE", {Variant(1), Variant(1)}));
    ds.Edit();
    ds.FieldByName("ATIVO").SetValue(Variant("0"));
    dm.Salvar();
    EXPECT_EQ(Texto("SELECT ATIVO FROM NOTAEXPLICAINDICEDET WHERE SEQINDICE = 1"), "0")
        << "a edição não confere";
}

TEST_F(NotasExplicativasTest, MoverItemLevaSuasContas) {
    auto& dm = Tela<TVornDMNotaExplicaIndiceDet>("TVornDMNotaExplicaIndiceDet");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("SEQUENCIA;SEQINDICE", {Variant(1), Variant(1)}));
    // Item 1 is the first of the index and cannot go up. The call answers false and changes
    // nothing, so the next move starts from the seeded order.
    EXPECT_FALSE(dm.MoverItem("acima"));
    EXPECT_TRUE(dm.MoverItem("abaixo"));
    EXPECT_EQ(ds.FieldByName("SEQINDICE").AsInteger(), 2) << "fica no item movido";
    // COALESCE turns the null general code of the period item into -1. "-1,1" therefore means that
    // the period note is now item 1 and general note 1 is item 2.
    EXPECT_EQ(Texto("SELECT COALESCE(CODIGONOTAEXPLGERAL, -1) FROM NOTAEXPLICAINDICEDET WHERE SEQUENCIA = 1 "
                    "ORDER BY SEQINDICE"),
              "-1,1");
    // The accounts follow their notes: 20 now belongs to item 1 and 10 to item 2. Renumbering only
    // the items would have left "10,20" and tied each note to the other's account.
    EXPECT_EQ(Texto("SELECT CONTACTB FROM RELACNOTAEXPLINDICEPLESPEC WHERE SEQUENCIA = 1 ORDER BY SEQINDICE"),
              "20,10");
    // The moved item is still current and is now the last, so it cannot go further down.
    EXPECT_FALSE(dm.MoverItem("abaixo"));
    ASSERT_NE(dm.Acoes().FindAction("actMoverAcima"), nullptr);
    EXPECT_EQ(dm.Acoes().FindAction("actMoverAbaixo")->Caption(), "Mover Abaixo");
}

TEST_F(NotasExplicativasTest, ItemComNotaGeralInativaEmAlerta) {
    // The note is made inactive before the screen opens, so the loaded rows already reflect its
    // status.
    Sql("UPDATE NOTAEXPLICA SET SITUACNOTAEXPLICA = 0 WHERE CODIGONOTAEXPLICA = 1");
    auto& dm = Tela<TVornDMNotaExplicaIndiceDet>("TVornDMNotaExplicaIndiceDet");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("SEQUENCIA;SEQINDICE", {Variant(1), Variant(1)}));
    EXPECT_EQ(dm.EstiloLinha(ds), "Alerta");
    // Item 2 has no general note whose status could matter, so its row gets no style.
    ASSERT_TRUE(ds.Locate("SEQUENCIA;SEQINDICE", {Variant(1), Variant(2)}));
    EXPECT_EQ(dm.EstiloLinha(ds), "") << "nota do período";
    // Only the code is passed, not the company. Note 2 was not touched by the update above and has
    // to come back as active.
    const auto nota = fw::ControleNotaExplicativa().PegarNotaExplicativa(2);
    ASSERT_TRUE(nota);
    EXPECT_TRUE(nota->Ativa());
    EXPECT_EQ(nota->Descricao, "Políticas");
}

TEST_F(NotasExplicativasTest, ContaDoItemConferidaNaWeb) {
    // Web mode is set before the screen is created, so the account checks below run under it from
    // the start.
    sessao.SetModo(fw::ModoExecucao::Web);
    // Accounts 10 and 30 are in the chart and 77 is not. Account 10 can thus fail only because
    // item 1 already has it, and 77 only because it is unknown.
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES (1, "
        "10, "
        "'1.1', 2, 'Caixa'), (1, 30, '1.3', 2, 'Bancos')");
    auto& relac = Tela<fw::TnDMClientDataSet>("TVornDMRelacNotaExplicaIndiceContaCtb");
    auto& dr = relac.CDS();
    for (const auto& [conta, mensagem] : {std::pair{10, "Conta contábil 10 já inserida."},
                                          std::pair{77, "Conta contábil 77 não cadadastrada."}}) {
        SCOPED_TRACE(conta);
        dr.Insert();
        dr.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
        dr.FieldByName("SEQUENCIA").SetValue(Variant(1));
        dr.FieldByName("SEQINDICE").SetValue(Variant(1));
        dr.FieldByName("CONTACTB").SetValue(Variant(conta));
        try {
            relac.Salvar();
            ADD_FAILURE() << "gravou";
        } catch (const fw::ENError& e) {
            EXPECT_NE(std::string(e.what()).find(mensagem), std::string::npos) << e.what();
        }
        dr.Cancel();
    }
    // Account 30 passes both checks, being in the chart and not yet linked to item 1, so the item
    // ends with "10,30".
    dr.Insert();
    dr.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
    dr.FieldByName("SEQUENCIA").SetValue(Variant(1));
    dr.FieldByName("SEQINDICE").SetValue(Variant(1));
    dr.FieldByName("CONTACTB").SetValue(Variant(30));
    relac.Salvar();
    EXPECT_EQ(Texto("SELECT CONTACTB FROM RELACNOTAEXPLINDICEPLESPEC WHERE SEQINDICE = 1 ORDER BY CONTACTB"),
              "10,30");
}

} // namespace
} // namespace vorn
