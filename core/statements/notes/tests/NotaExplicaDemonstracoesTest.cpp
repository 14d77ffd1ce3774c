// The explanatory-note references of the DRE, balance sheet, DMPL and DLPA lines: the four lists, the save
// in desktop and web mode, a failed save, the cancel, the close question, and the DRE lines and DMPL columns
// a reference names kept by their registers.

#include "core/statements/notes/VornDPNotaExplicaDemonstracoesContabeis_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace vorn {
namespace {

using fw::Variant;

// Company 1: DRE plan 1 (lines 10 and 20, 10 referenced "Nota 3"); a chart whose group 3 is the result; the
// memorandum accounts 6, 6.1, 7, 7.1 and 9 (EMITIRBALANCO 9, 1, 1, 9 and 1; 8 is 3); DLPA accounts 24 and
// 25; DMPL columns 18 (ORDEM 1) and 10 (ORDEM 2). Company 2 has no DRE plan.
class NotaExplicaDemonstracoesTest : public ::testing::Test {
protected:
    // Besides the rows each list should show, this inserts rows it should leave out: a line of
    // another DRE plan, accounts the balance sheet excludes, and references of company 2.
    void SetUp() override {
        // The session takes ownership of the scripted dialogs, so the raw pointer has to be taken
        // before the move. The tests use it to queue answers and to read the questions asked.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa 1'), (2, 'Empresa 2')");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, CODIGODRE) VALUES "
            "(1, 1, 2, 3, 1), (2, 1, 2, 3, NULL)");
        Sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE) VALUES (1, 10, 1, '1', 'Receita', 1), (1, 20, 1, '2', 'Custo', 1), (2, 99, 1, "
            "'1', "
            "'Outra', 1)");
        // Each entry holds account, classification, TIPOCONTA and EMITIRBALANCO. The hierarchy
        // lies in the classification: 611 is "6.1.1", below "6.1" and "6". The lowest memorandum
        // accounts carry 0 themselves, so whether they are listed depends on their ancestors.
        const std::vector<std::tuple<int, const char*, int, int>> contas{
            {1, "1", 1, 0},    {11, "1.1", 1, 0},    {111, "1.1.01", 2, 0}, {2, "2", 1, 0},
            {24, "2.4", 2, 0}, {25, "2.5", 2, 0},    {3, "3", 1, 0},        {31, "3.1", 1, 0},
            {6, "6", 1, 9},    {61, "6.1", 1, 1},    {611, "6.1.1", 1, 0},  {7, "7", 1, 1},
            {71, "7.1", 1, 9}, {711, "7.1.1", 1, 0}, {8, "8", 1, 3},        {81, "8.1", 1, 0},
            {9, "9", 1, 1},    {91, "9.1", 1, 0}};
        // The values follow the order of the placeholders in the SQL, so the type comes before the
        // classification, unlike in the tuple.
        for (const auto& [conta, classif, tipo, emitir] : contas)
            con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA, EMITIRBALANCO) VALUES (1, :pConta, :pTipo, :pClassif, :pDescr, "
                              ":pEmitir)",
                              {conta, tipo, classif, fmt::format("Conta {}", conta), emitir});
        // Type 27 marks the memorandum accounts, 4 and 5 the two accounts the DLPA lists. Account
        // 111 has another type and must stay out of the DLPA.
        Sql("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES (1, 6, 27), (1, 61, 27), "
            "(1, 7, 27), (1, 71, 27), (1, 8, 27), (1, 9, 27), (1, 24, 4), (1, 25, 5), (1, 111, 3)");
        // ORDEM runs against the column codes, so a list sorted by code would give 10,18 instead
        // of the expected 18,10.
        Sql("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) VALUES "
            "(1, 1, 10, 1, 2), (1, 4, 18, 1, 1)");
        Sql("INSERT INTO NOTAEXPLICAREFDRE (CODIGOEMPRESA, CODIGODRE, CONTADRE, NOTAEXPLICAREF) VALUES "
            "(1, 1, 10, 'Nota 3'), (2, 1, 10, 'Outra empresa')");
        // Account 3 belongs to the result group, so its reference 'Velha' is stored but not shown
        // in the balance sheet list. That difference is what separates the two save modes.
        Sql("INSERT INTO NOTAEXPLICAREFBALPAT (CODIGOEMPRESA, CONTACTB, NOTAEXPLICAREF) VALUES (1, 1, 'Nota "
            "1'), (1, 3, 'Velha'), (2, 1, 'Outra empresa')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // Joins the first column of the rows with commas, so queries that need more columns glue them
    // together with ||. No rows give an empty string, while a NULL value shows as "null".
    std::string Texto(const std::string& sql) {
        std::string texto;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& l : rs->Linhas())
            texto += (texto.empty() ? "" : ",") + (l[0].IsNull() ? std::string("null") : l[0].AsString());
        return texto;
    }

    // Company and statement make up the instance name, such as "1DRE". Executar runs on each call,
    // and tests that ask for the same pair again rely on it to load the list afresh.
    TVornDPNotaExplicaDemonstracoesContabeis& Processo(int empresa, const char* demonstracao) {
        auto& p = fw::CriarDMComo<TVornDPNotaExplicaDemonstracoesContabeis>(
            "TVornDPNotaExplicaDemonstracoesContabeis", nullptr, fmt::format("{}{}", empresa, demonstracao));
        p.AplicarTextos(
            {{"pCodigoEmpresa", std::to_string(empresa)}, {"pSelecionarDemonstracao", demonstracao}});
        p.Executar();
        return p;
    }
    // "key=reference" of every line, the key being the first visible field.
    static std::string Linhas(TVornDPNotaExplicaDemonstracoesContabeis& p, const char* campoChave) {
        std::string r;
        auto& ds = p.Dataset();
        // Walks the real cursor and leaves it at the end of the list, so a caller that needs a
        // certain line has to position again. A null reference gives the bare key, whereas an
        // empty text would give "10=".
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto& ref = ds.FieldByName("NOTAEXPLICAREF");
            r += (r.empty() ? "" : ",") + ds.FieldByName(campoChave).AsString() +
                 (ref.IsNull() ? std::string() : "=" + ref.AsString());
        }
        return r;
    }
    // Returns void because ASSERT_TRUE needs that. If the line is not found, only this helper ends
    // and the test goes on with a recorded failure.
    static void Referencia(TVornDPNotaExplicaDemonstracoesContabeis& p, const char* campo, int chave,
                           const std::string& texto) {
        auto& ds = p.Dataset();
        ASSERT_TRUE(ds.Locate(campo, {Variant(chave)}));
        // Changes only the dataset; the database gets the text when the test calls Gravar or
        // answers yes on closing.
        ds.Edit();
        ds.FieldByName("NOTAEXPLICAREF").SetValue(Variant(texto));
        ds.Post();
    }
    // Deletes a register's row and saves, `entre` running in between (another session's save); the refusal
    // as "FIELD: message", or empty.
    std::string Excluir(const std::string& classe, const char* campos, const std::vector<Variant>& chave,
                        const std::function<void()>& entre = {}) {
        // A new number for each call gives each deletion its own screen, so a refused delete does
        // not linger in the next one.
        auto& tela = fw::CriarDMComo<fw::TnDMClientDataSet>(classe, nullptr, std::to_string(++telas));
        tela.Abrir();
        auto& ds = tela.CDS();
        // A string-returning helper cannot use ASSERT, so a missing row comes back as a text that
        // matches no expected result.
        if (!ds.Locate(campos, chave)) return "linha não encontrada";
        // The answer must be queued before Delete, which asks for confirmation.
        dialogos->Responder(classe + ".ConfirmarExclusao", 0);
        // A refusal can come from Delete or from Salvar, and both are caught here. If Delete
        // already refuses, `entre` does not run. Only field errors become text; another exception
        // fails the test.
        try {
            ds.Delete();
            if (entre) entre();
            tela.Salvar();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        }
        return {};
    }
    // Joins the labels in field order, so the expected texts fix the order of the columns as well
    // as their visibility.
    static std::string Visiveis(TVornDPNotaExplicaDemonstracoesContabeis& p) {
        std::string r;
        for (const auto& f : p.Dataset().Fields())
            if (f.Visible()) r += (r.empty() ? "" : ";") + f.DisplayLabel();
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Owned by the session, which is declared above and so outlives the use made of it in the
    // tests.
    fw::DialogosRoteirizados* dialogos = nullptr;
    int telas = 0;
};

TEST_F(NotaExplicaDemonstracoesTest, ListasDasQuatroDemonstracoes) {
    struct Caso {
        int empresa;
        const char* demonstracao;
        const char* chave;
        const char* linhas;
        const char* visiveis;
    };
    // The balance sheet comes in classification order, which is why account 11 ("1.1") stands
    // before 2. Accounts 3 and 31 are result, 111, 24 and 25 analytic. Of the memorandum leaves,
    // 91 is listed because 9 has EMITIRBALANCO 1, and 81 is not because 8 has 3.
    const std::vector<Caso> casos{
        {1, "DRE", "CONTADRE", "10=Nota 3,20",
         "Conta Demonstração;Classificação / Descrição;Notas Explicativas - Demonstrações Contábeis"},
        {2, "DRE", "CONTADRE", "", nullptr},
        // No analytic, result or memorandum account; 6.1.1's topmost memorandum ancestor (6) is kept out
        // of the balance sheet, 7.1.1's (7) is not.
        {1, "BALPAT", "CONTACTB", "1=Nota 1,11,2,711,91",
         "Conta Demonstração;Tipo Conta;Classificação / Descrição;Notas Explicativas - Demonstrações "
         "Contábeis"},
        {1, "DMPL", "CODIGOITEMCONTA", "18,10",
         "Tipo Conta;Descrição;Coluna do Demonstrativo;Coluna Demonstrativo;Notas Explicativas - "
         "Demonstrações Contábeis"},
        {1, "DLPA", "CONTACTB", "24,25",
         "Classificação / Descrição;Notas Explicativas - Demonstrações Contábeis"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {}", c.empresa, c.demonstracao));
        auto& p = Processo(c.empresa, c.demonstracao);
        EXPECT_EQ(Linhas(p, c.chave), c.linhas);
        // The company without a DRE plan has no expected labels; for it only the empty list
        // counts.
        if (c.visiveis) {
            EXPECT_EQ(Visiveis(p), c.visiveis);
        }
        EXPECT_EQ(p.DemonstracaoExibida(), c.demonstracao);
        // Loading a list must not count as an edit, or closing would ask about changes nobody
        // made.
        EXPECT_FALSE(p.pTeveAlteracao());
    }
    auto& p = Processo(1, "DRE");
    // Linhas left the cursor at the end; the new Executar is expected to put it on the first line.
    // The field shows the classification '1' and the description 'Receita' joined.
    EXPECT_EQ(p.Dataset().FieldByName("CLASSIFCONTADRE").AsString(), "1 Receita");
    // Only the reference may be typed; the key of the line is locked.
    EXPECT_TRUE(p.Dataset().FieldByName("CONTADRE").ReadOnly());
    EXPECT_FALSE(p.Dataset().FieldByName("NOTAEXPLICAREF").ReadOnly());
    // Only the parameter changes, without another Executar, and Dataset() must already give the
    // DLPA lines.
    p.Param("pSelecionarDemonstracao").SetValue("DLPA");
    EXPECT_EQ(Linhas(p, "CONTACTB"), "24,25") << "a troca da demonstração mostra a lista carregada";
}

TEST_F(NotaExplicaDemonstracoesTest, GravarNosDoisModos) {
    struct Caso {
        const char* nome;
        fw::ModoExecucao modo;
        const char* gravadas;
    };
    // Desktop replaces the company's balance-sheet references (3 is no longer offered); the web deletes
    // only the shown lines' own.
    for (const auto& c : {Caso{"desktop", fw::ModoExecucao::Desktop, "2=Nota 6,11=Nota 5 "},
                          Caso{"web", fw::ModoExecucao::Web, "2=Nota 6,3=Velha,11=Nota 5 "}}) {
        SCOPED_TRACE(c.nome);
        sessao.SetModo(c.modo);
        // The first pass leaves its saved references behind, so each mode starts again from the
        // same two rows. Company 2's row is not touched here, since its survival is checked below.
        Sql("DELETE FROM NOTAEXPLICAREFBALPAT WHERE CODIGOEMPRESA = 1");
        Sql("INSERT INTO NOTAEXPLICAREFBALPAT (CODIGOEMPRESA, CONTACTB, NOTAEXPLICAREF) VALUES (1, 1, 'Nota "
            "1'), (1, 3, 'Velha')");
        auto& p = Processo(1, "BALPAT");
        // A reference of blanks counts as none: account 1 loses its row. The trailing space of
        // "Nota 5 " is kept as typed.
        Referencia(p, "CONTACTB", 1, "   ");
        Referencia(p, "CONTACTB", 11, "Nota 5 ");
        Referencia(p, "CONTACTB", 2, "Nota 6");
        // The method and the parameter report the same state and have to change together, both
        // after an edit and after the save.
        EXPECT_TRUE(p.pTeveAlteracao());
        EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");
        p.Gravar();
        // Desktop removes rows 1 and 3 and inserts 2 and 11. On the web, account 3 is not among
        // the shown lines, so 'Velha' remains between them.
        EXPECT_EQ(Texto("SELECT CONTACTB || '=' || NOTAEXPLICAREF FROM NOTAEXPLICAREFBALPAT WHERE "
                        "CODIGOEMPRESA = 1 ORDER BY CONTACTB"),
                  c.gravadas);
        EXPECT_EQ(Texto("SELECT NOTAEXPLICAREF FROM NOTAEXPLICAREFBALPAT WHERE CODIGOEMPRESA = 2"),
                  "Outra empresa");
        EXPECT_FALSE(p.pTeveAlteracao());
        EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0");
        // The list is sorted by classification and so has 11 before 2, while the query above sorts
        // by account number.
        EXPECT_EQ(Linhas(p, "CONTACTB"), "1,11=Nota 5 ,2=Nota 6,711,91") << "recarregada do banco";
        EXPECT_NE(p.GetMsgTreeLista().ParaTexto().find(kMsgNotaExplicaRefGravadas), std::string::npos);
    }
}

TEST_F(NotaExplicaDemonstracoesTest, GravarDREEDMPLTrocaSoAsDaEmpresa) {
    auto& dre = Processo(1, "DRE");
    Referencia(dre, "CONTADRE", 10, "");
    Referencia(dre, "CONTADRE", 20, "Nota 4");
    dre.Gravar();
    EXPECT_EQ(Texto("SELECT CODIGOEMPRESA || ':' || CONTADRE || '=' || NOTAEXPLICAREF FROM NOTAEXPLICAREFDRE "
                    "ORDER BY CODIGOEMPRESA, CONTADRE"),
              "1:20=Nota 4,2:10=Outra empresa");
    auto& dmpl = Processo(1, "DMPL");
    Referencia(dmpl, "CODIGOITEMCONTA", 10, "Nota 7");
    dmpl.Gravar();
    // A DMPL key has two parts, type and column. Column 18 was left without a reference and so
    // gets no row.
    EXPECT_EQ(Texto("SELECT CODIGOTIPOCONTA || '/' || CODIGOITEMCONTA || '=' || NOTAEXPLICAREF FROM "
                    "NOTAEXPLICAREFDMPL WHERE CODIGOEMPRESA = 1"),
              "1/10=Nota 7");
}

TEST_F(NotaExplicaDemonstracoesTest, FalhaAoGravarDesfazTudoEMantemAsEdicoes) {
    // Two lines with the same reference break this index on the second insert, after the delete and the
    // first insert ran.
    Sql("CREATE UNIQUE INDEX UX_TESTE_NOTAREF ON NOTAEXPLICAREFBALPAT (NOTAEXPLICAREF)");
    // The session keeps its initial mode here, and the references stored so far are all different,
    // so the clash arises only from the two edits below.
    auto& p = Processo(1, "BALPAT");
    Referencia(p, "CONTACTB", 11, "Nota 9");
    Referencia(p, "CONTACTB", 2, "Nota 9");
    // The message is checked as well as the type, hence try and catch instead of EXPECT_THROW.
    try {
        p.Gravar();
        FAIL() << "gravou referências repetidas";
    } catch (const fw::ENError& e) {
        // rfind with position 0 tests the beginning of the text: the fixed message comes first and
        // details may follow.
        EXPECT_EQ(std::string(e.what()).rfind(kMsgNotaExplicaRefErroGravar, 0), 0u) << e.what();
    }
    // Account 1 is back with its old row, so the delete that ran before the failed insert was
    // undone too.
    EXPECT_EQ(Texto("SELECT CONTACTB || '=' || NOTAEXPLICAREF FROM NOTAEXPLICAREFBALPAT WHERE CODIGOEMPRESA "
                    "= 1 ORDER BY CONTACTB"),
              "1=Nota 1,3=Velha");
    // The typed references and the change flag outlive the failure, so the user can correct one of
    // them and save again.
    EXPECT_EQ(Linhas(p, "CONTACTB"), "1=Nota 1,11=Nota 9,2=Nota 9,711,91");
    EXPECT_TRUE(p.pTeveAlteracao());
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");
}

TEST_F(NotaExplicaDemonstracoesTest, CancelarDescartaAsEdicoes) {
    auto& p = Processo(1, "DRE");
    Referencia(p, "CONTADRE", 20, "Nota 8");
    p.Cancelar();
    EXPECT_EQ(Linhas(p, "CONTADRE"), "10=Nota 3,20");
    EXPECT_FALSE(p.pTeveAlteracao());
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAREFDRE WHERE CONTADRE = 20"), "0");
}

TEST_F(NotaExplicaDemonstracoesTest, PerguntaAoFecharComAlteracoes) {
    struct Caso {
        const char* nome;
        int botao;
        bool fecha;
        const char* gravada;
    };
    // Without edits the process may close at once, and the log of questions asked stays empty.
    auto& semEdicao = Processo(1, "DRE");
    EXPECT_TRUE(semEdicao.PodeFechar());
    EXPECT_TRUE(dialogos->Feitas().empty()) << "sem alterações não pergunta";
    // Button 0 saves and closes, 1 closes without saving, and 2 keeps the process open with
    // nothing saved.
    for (const auto& c :
         {Caso{"Sim", 0, true, "1"}, Caso{"Não", 1, true, "0"}, Caso{"Cancelar", 2, false, "0"}}) {
        SCOPED_TRACE(c.nome);
        // The "Sim" pass writes this row; left in place, it would make the count of the "Não" pass
        // 1 instead of 0.
        Sql("DELETE FROM NOTAEXPLICAREFDRE WHERE CONTADRE = 20");
        auto& p = Processo(1, "DRE");
        Referencia(p, "CONTADRE", 20, "Nota 8");
        // The answer is queued first because PodeFechar asks the question and acts on the reply
        // within the same call.
        dialogos->Responder("TVornDPNotaExplicaDemonstracoesContabeis.AlteracoesPendentes", c.botao);
        EXPECT_EQ(p.PodeFechar(), c.fecha);
        // The log grows with each pass, so the question of the current one is the last entry.
        EXPECT_EQ(dialogos->Feitas().back().texto, "Existem alterações pendentes. Deseja gravar as mesmas?");
        EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAREFDRE WHERE CONTADRE = 20"), c.gravada);
        if (!c.fecha) {
            EXPECT_TRUE(p.pTeveAlteracao()) << "continua com as edições";
        }
    }
}

// The tests put the name of the refused field and ": " before these texts, the form in which
// Excluir returns a refusal.
constexpr const char* kUsadaNaDRE = "Não é possível excluir: o registro é usado em referências às notas "
                                    "explicativas da DRE.";
constexpr const char* kUsadaNoDMPL = "Não é possível excluir: o registro é usado em referências às notas "
                                     "explicativas do DMPL.";

// Line 10 is named by company 2 only, line 20 by a reference saved while its delete waits; once cleared,
// the line goes.
TEST_F(NotaExplicaDemonstracoesTest, LinhaDaDREReferenciadaNaoEExcluida) {
    const auto recusa = std::string("CONTADRE: ") + kUsadaNaDRE;
    // Queries the table again on each call, so the same lambda serves before and after the
    // deletion that succeeds.
    const auto linhas = [&] {
        return Texto("SELECT CONTADRE FROM DRE WHERE CODIGODRE = 1 ORDER BY CONTADRE");
    };
    Sql("DELETE FROM NOTAEXPLICAREFDRE WHERE CODIGOEMPRESA = 1");
    EXPECT_EQ(Excluir("TVornDMDRE", "CODIGODRE;CONTADRE", {Variant(1), Variant(10)}), recusa)
        << "a referência de outra empresa também conta";
    EXPECT_EQ(Excluir("TVornDMDRE", "CODIGODRE;CONTADRE", {Variant(1), Variant(20)},
                      [&] {
                          Sql("INSERT INTO NOTAEXPLICAREFDRE (CODIGOEMPRESA, CODIGODRE, CONTADRE, "
                              "NOTAEXPLICAREF) VALUES (1, 1, 20, 'Nota 4')");
                      }),
              recusa)
        << "conferida de novo ao gravar";
    EXPECT_EQ(linhas(), "10,20");
    // The refused deletions leave both references as they were.
    EXPECT_EQ(Texto("SELECT CODIGOEMPRESA || ':' || CONTADRE FROM NOTAEXPLICAREFDRE ORDER BY CONTADRE"),
              "2:10,1:20");
    Sql("DELETE FROM NOTAEXPLICAREFDRE WHERE CONTADRE = 20");
    EXPECT_EQ(Excluir("TVornDMDRE", "CODIGODRE;CONTADRE", {Variant(1), Variant(20)}), "");
    EXPECT_EQ(linhas(), "10");
}

// Column 18 of company 1 is named; column 10 is named by a reference saved while its delete waits, and
// only in company 2 once that is cleared, which does not hold company 1's column. A kept column keeps its
// accounts; a deleted one takes them along.
TEST_F(NotaExplicaDemonstracoesTest, ColunaDoDMPLReferenciadaNaoEExcluida) {
    const auto recusa = std::string("CODIGOITEMCONTA: ") + kUsadaNoDMPL;
    const char* campos = "CODIGOEMPRESA;CODIGOTIPOCONTA;CODIGOITEMCONTA";
    const auto colunas = [&] {
        // The left join keeps a column that has no accounts, with a count of 0. A refused deletion
        // that still removed the accounts would thus show as "18:0".
        return Texto("SELECT C.CODIGOITEMCONTA || ':' || COUNT(A.CONTACTB) FROM CFGDMPL C LEFT JOIN "
                     "CFGDMPLCONTA A ON A.CODIGOEMPRESA = C.CODIGOEMPRESA AND A.CODIGOTIPOCONTA = "
                     "C.CODIGOTIPOCONTA AND A.CODIGOITEMCONTA = C.CODIGOITEMCONTA WHERE C.CODIGOEMPRESA = 1 "
                     "GROUP BY C.CODIGOITEMCONTA ORDER BY C.CODIGOITEMCONTA");
    };
    // One account for each column, so it can be seen whether the accounts stay or go together with
    // their column.
    Sql("INSERT INTO CFGDMPLCONTA (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, CONTACTB, "
        "DETALHARHISTORICO) VALUES (1, 4, 18, 24, '0'), (1, 1, 10, 25, '0')");
    Sql("INSERT INTO NOTAEXPLICAREFDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, NOTAEXPLICAREF) "
        "VALUES (1, 4, 18, 'Nota 5'), (2, 1, 10, 'Outra empresa')");
    EXPECT_EQ(Excluir("TVornDMCFGDMPL", campos, {Variant(1), Variant(4), Variant(18)}), recusa);
    // Company 2's reference to 1/10 does not stop Delete, since the column belongs to company 1.
    // The row inserted in between does, when Salvar checks again.
    EXPECT_EQ(Excluir("TVornDMCFGDMPL", campos, {Variant(1), Variant(1), Variant(10)},
                      [&] {
                          Sql("INSERT INTO NOTAEXPLICAREFDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, "
                              "CODIGOITEMCONTA, NOTAEXPLICAREF) VALUES (1, 1, 10, 'Nota 6')");
                      }),
              recusa)
        << "conferida de novo ao gravar";
    EXPECT_EQ(colunas(), "10:1,18:1");
    Sql("DELETE FROM NOTAEXPLICAREFDMPL WHERE CODIGOEMPRESA = 1 AND CODIGOITEMCONTA = 10");
    // Company 2 still names type 1, column 10, but in its own configuration. This differs from the
    // DRE lines, where a reference of any company counts.
    EXPECT_EQ(Excluir("TVornDMCFGDMPL", campos, {Variant(1), Variant(1), Variant(10)}), "");
    EXPECT_EQ(colunas(), "18:1");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM CFGDMPLCONTA WHERE CODIGOITEMCONTA = 10"), "0");
    // The two left are company 1's on column 18 and company 2's on column 10; deleting the column
    // removed neither.
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAREFDMPL"), "2") << "as referências ficam como estavam";
}

// The shared list: a column no company configures but a reference names stays, and so does its type,
// which would take its columns along.
TEST_F(NotaExplicaDemonstracoesTest, ColunaETipoDaListaReferenciadosNaoSaoExcluidos) {
    struct Caso {
        const char* classe;
        const char* campos;
        std::vector<Variant> chave;
        const char* campo;
    };
    // SetUp does not insert type 8 or its columns 43 and 44; the test expects them in the database
    // it opens. The column is tried first, then the type that contains it.
    const Caso casos[] = {
        {"TVornDMTipoContaDMPLItem",
         "CODIGOTIPOCONTA;CODIGOITEMCONTA",
         {Variant(8), Variant(43)},
         "CODIGOITEMCONTA"},
        {"TVornDMTipoContaDMPL", "CODIGOTIPOCONTA", {Variant(8)}, "CODIGOTIPOCONTA"},
    };
    const auto colunasDoTipo = [&] {
        return Texto("SELECT CODIGOITEMCONTA FROM TIPOCONTADMPLITEM WHERE CODIGOTIPOCONTA = 8 ORDER BY 1");
    };
    // Company 2 has no row in CFGDMPL for this column, so the reference alone has to keep it.
    Sql("INSERT INTO NOTAEXPLICAREFDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, NOTAEXPLICAREF) "
        "VALUES (2, 8, 43, 'Nota 7')");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        // The refusal names the key field of the register in question, so the two cases expect
        // different fields with the same message.
        EXPECT_EQ(Excluir(c.classe, c.campos, c.chave), std::string(c.campo) + ": " + kUsadaNoDMPL);
        EXPECT_EQ(colunasDoTipo(), "43,44");
    }
    Sql("DELETE FROM NOTAEXPLICAREFDMPL");
    // Without references the type can go, and it takes columns 43 and 44 with it.
    EXPECT_EQ(Excluir("TVornDMTipoContaDMPL", "CODIGOTIPOCONTA", {Variant(8)}), "");
    EXPECT_EQ(colunasDoTipo(), "");
}

// The demo numbers the references after the first notes: second-level balance groups, then one equity
// note for the DMPL columns and the DLPA accounts, then the DRE's top lines; references already typed stay,
// and a second run changes nothing.
TEST_F(NotaExplicaDemonstracoesTest, DemonstracaoPreencheSoAsReferenciasVazias) {
    // Only company 1 is entered as configured for accounting; company 2 must still have its single
    // balance sheet reference at the end.
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
    // The filling is picked by its registered name. If no entry had that name, nothing would be
    // filled and the expectations below would fail.
    for (int vez = 0; vez < 2; ++vez)
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == "Referências às notas explicativas")
                demo.preencher(con, fw::OpcoesDemo{}, std::cout);
    // Accounts 1 and 3 keep their typed texts, and group 11 ("1.1") gets the first free number, 3.
    EXPECT_EQ(Texto("SELECT CONTACTB || '=' || NOTAEXPLICAREF FROM NOTAEXPLICAREFBALPAT WHERE CODIGOEMPRESA "
                    "= 1 ORDER BY CONTACTB"),
              "1=Nota 1,3=Velha,11=Nota 3");
    // Equity is one note, so both DMPL columns share number 4, and so do the DLPA accounts checked
    // next.
    EXPECT_EQ(Texto("SELECT CODIGOITEMCONTA || '=' || NOTAEXPLICAREF FROM NOTAEXPLICAREFDMPL WHERE "
                    "CODIGOEMPRESA = 1 ORDER BY CODIGOITEMCONTA"),
              "10=Nota 4,18=Nota 4");
    EXPECT_EQ(Texto("SELECT CONTACTB || '=' || NOTAEXPLICAREF FROM NOTAEXPLICAREFDLPA WHERE CODIGOEMPRESA = "
                    "1 ORDER BY CONTACTB"),
              "24=Nota 4,25=Nota 4");
    EXPECT_EQ(Texto("SELECT CONTADRE || '=' || NOTAEXPLICAREF FROM NOTAEXPLICAREFDRE WHERE CODIGOEMPRESA = 1 "
                    "ORDER BY CONTADRE"),
              "10=Nota 3,20=Nota 5");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM NOTAEXPLICAREFBALPAT WHERE CODIGOEMPRESA = 2"), "1");
}

} // namespace
} // namespace vorn
