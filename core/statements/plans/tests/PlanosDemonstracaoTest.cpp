// The statement-plan screens over a real database: headers, lines and their calculation items and
// translations, with the rules that hold the plan's structure together.

#include "core/statements/plans/PlanosDemonstracao.h"
#include "core/statements/plans/VornDMCfgDRE_U.h"
#include "core/statements/plans/VornDMDREDetalhe_U.h"
#include "core/statements/plans/VornDMDREIdioma_U.h"
#include "core/statements/plans/VornDMDRE_U.h"
#include "core/statements/plans/VornDPDuplicarPlanoDRE_U.h"
#include "core/statements/plans/VornDuplicarPlanoDRE_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TradutorTermo.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::EsperarErroCampo;

// Fixture for the plan screens. Tests put rows in by SQL with Plano, Linha and Item, open a screen
// with Tela, change its dataset and save. Post applies the rules of the screen, and Salvar writes
// to the database and checks some of them again. Rows inserted by SQL after the opening are
// unknown to the screen until it reads again, and several tests use this to stand for another
// session's work.
class PlanosDemonstracaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session owns the dialogs from here on; the pointer kept is used to queue answers and
        // to read the questions asked.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Plan 1 is a DRE, plan 2 a DOAR, both with a two-level mask.
        Plano(1, 1, "9.99");
        Plano(2, 2, "9.99");
    }

    // Writes the header directly, past the rules of the screen. In these tests type 1 is a DRE and
    // type 2 a DOAR, while 4 and 5 are the types whose formulas can be managed.
    void Plano(int codigo, int tipo, const std::string& mascara) {
        con.ExecuteDirect(
            "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
            "(:c, :d, :m, :t)",
            {Variant(codigo), Variant("Plano " + std::to_string(codigo)), Variant(mascara), Variant(tipo)});
    }

    // Writes a line directly, so it can store states the screen would refuse. The classification
    // is not formatted here and must already fit the mask, such as "1.01" for "9.99". An agrupador
    // left out is stored as NULL.
    void Linha(int plano, long long conta, const std::string& classif, int tipo, int imprimir = 1,
               Variant agrupador = {}) {
        con.ExecuteDirect(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE, "
            "NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, IMPCONTADREREGIME, "
            "CONTASPEDSUBTOTAL, SALDOANTERIOR, CODIGOAGRUPADOR) VALUES (:p, :c, 1, :cl, :d, :t, 1, 2, :i, 1, "
            "1, "
            "'0', '0', :a)",
            {Variant(plano), Variant(conta), Variant(classif), Variant("Linha " + classif), Variant(tipo),
             Variant(imprimir), agrupador});
    }

    // Makes the line calc part of the calculation of the line conta, with operation 1.
    void Item(int plano, long long conta, long long calc) {
        con.ExecuteDirect(
            "INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES (:p, :c, "
            ":k, 1)",
            {Variant(plano), Variant(conta), Variant(calc)});
    }

    // Opening reads the rows, so anything the screen should show from the start has to be inserted
    // before this call.
    template <class T> T& Tela(const char* classe) {
        auto& dm = fw::CriarDMComo<T>(classe);
        dm.Abrir();
        return dm;
    }

    // Returns the first cell of the result, so the query must give at least one row.
    Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
        return fw::ExecutarSQL(con, sql, valores)->Valor(0, 0);
    }

    // A new line of plan `plano` on the lines screen, left in insert.
    fw::TnClientDataSet& NovaLinha(TVornDMDRE& dm, int plano, long long conta, const std::string& classif,
                                   int tipo) {
        // Fills the fields without posting, leaving the test free to change them or to expect a
        // refusal. The plan is set before the classification because the mask that formats the
        // classification belongs to the plan.
        auto& ds = dm.CDS();
        ds.Insert();
        ds.FieldByName("CODIGODRE").SetValue(Variant(plano));
        ds.FieldByName("CONTADRE").SetValue(Variant(conta));
        // Goes in as typed text, which is formatted by the mask at once: "1.2" under "9.99"
        // becomes "1.02" before any Post.
        ds.FieldByName("CLASSIFCONTADRE").SetText(classif);
        ds.FieldByName("DESCRCONTADRE").SetValue(Variant("Nova " + classif));
        ds.FieldByName("TIPOCONTADRE").SetValue(Variant(tipo));
        return ds;
    }

    // Declared in order of need: the session uses the database, and the scope and con use the
    // session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// ---- Headers ----

TEST_F(PlanosDemonstracaoTest, NovoPlanoPropoeMascaraEGravaComOTipoAberto) {
    auto& dm = Tela<TVornDMCfgDRE>("TVornDMCfgDRE");
    auto& ds = dm.CDS();
    ds.Insert();
    EXPECT_EQ(ds.FieldByName("MASCCLASSIFDRE").AsString(), "999.999.999.999.999");
    EXPECT_FALSE(ds.FieldByName("TIPODEMONSTRACAO").ReadOnly());
    // A mask with a letter is refused when the value is set, not later at Post.
    EXPECT_THROW(ds.FieldByName("MASCCLASSIFDRE").SetValue(Variant("99A.99")), fw::EnField);
    ds.FieldByName("DESCRDRE").SetValue(Variant("Fluxo de caixa"));
    ds.FieldByName("TIPODEMONSTRACAO").SetValue(Variant(4));
    ds.Post();
    // The code was never typed. Post fills it in, and with plans 1 and 2 present that gives 3.
    EXPECT_EQ(ds.FieldByName("CODIGODRE").AsInteger(), 3) << "o próximo código livre";
    dm.Salvar();
    EXPECT_EQ(Valor("SELECT TIPODEMONSTRACAO FROM CFGDRE WHERE CODIGODRE = 3").AsInt(), 4);
    EXPECT_THROW(
        {
            ds.Insert();
            ds.FieldByName("CODIGODRE").SetValue(Variant(10000));
        },
        fw::EnField);
    // The refused code leaves the dataset in insert, so the new row is dropped.
    ds.Cancel();
}

TEST_F(PlanosDemonstracaoTest, MascaraETipoFechamComAsLinhasDoPlano) {
    // Inserted before the screen opens, so that plan 1 is read as having lines and plan 2 as
    // having none.
    Linha(1, 10, "1", 1);
    auto& dm = Tela<TVornDMCfgDRE>("TVornDMCfgDRE");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGODRE", {Variant(2)}));
    EXPECT_FALSE(ds.FieldByName("TIPODEMONSTRACAO").ReadOnly());
    EXPECT_FALSE(ds.FieldByName("MASCCLASSIFDRE").ReadOnly());
    // The locks belong to the current row and change as the cursor moves: open on plan 2, closed
    // on plan 1.
    ASSERT_TRUE(ds.Locate("CODIGODRE", {Variant(1)}));
    EXPECT_TRUE(ds.FieldByName("TIPODEMONSTRACAO").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("MASCCLASSIFDRE").ReadOnly());
    EXPECT_FALSE(ds.FieldByName("MASCCLASSIFDRE").Required());

    // Plan 2 got its first line in another session after the screen was read: the save still refuses.
    ASSERT_TRUE(ds.Locate("CODIGODRE", {Variant(2)}));
    // The order matters: the edit begins while plan 2 has no lines and its fields are open, and
    // the line arrives before Post. Only a fresh look at the database can refuse it then.
    ds.Edit();
    ds.FieldByName("TIPODEMONSTRACAO").SetValue(Variant(4));
    Linha(2, 10, "1", 1);
    EsperarErroCampo([&] { ds.Post(); }, "TIPODEMONSTRACAO",
                     "A identificação da demonstração não pode ser alterada: a demonstração já possui contas "
                     "cadastradas!");
    ds.Cancel();
    // Takes the line away again so that the mask can be tried from the same starting point as the
    // type.
    con.ExecuteDirect("DELETE FROM DRE WHERE CODIGODRE = 2");
    ds.Edit();
    ds.FieldByName("MASCCLASSIFDRE").SetValue(Variant("9.9"));
    Linha(2, 10, "1", 1);
    EsperarErroCampo([&] { ds.Post(); }, "MASCCLASSIFDRE",
                     "A máscara não pode ser alterada: a demonstração já possui contas cadastradas!");
    ds.Cancel();
}

TEST_F(PlanosDemonstracaoTest, ListaDREApenasPlanosComLinhasUmaVezCada) {
    // Plan 3 is of type 4 and is listed all the same, since what counts is having lines. Plan 1
    // appears once despite its two lines, and plan 2 is absent because it has none.
    Plano(3, 4, "9.99");
    Linha(1, 10, "1", 1);
    Linha(1, 20, "2", 1);
    Linha(3, 10, "1", 1);
    auto& dm = Tela<TVornDMCfgDRE>("TVornDMCfgDRE");
    EXPECT_EQ(dm.PegarJsonConfigExtra()["ListaDRE"], nlohmann::json::parse("[1, 3]"));
}

TEST_F(PlanosDemonstracaoTest, AcoesSeguemOTipoDoPlano) {
    Plano(4, 4, "9.99");
    Plano(5, 5, "9.99");
    auto& dm = Tela<TVornDMCfgDRE>("TVornDMCfgDRE");
    auto& ds = dm.CDS();
    struct Caso {
        int plano;
        bool estrutura;
        bool formulas;
    };
    // Plan 1 comes back at the end to show that an action switched off by another plan is switched
    // on again. Type 2 enables neither action, and types 4 and 5 enable the formulas only.
    for (const auto& c : {Caso{1, true, false}, Caso{2, false, false}, Caso{4, false, true},
                          Caso{5, false, true}, Caso{1, true, false}}) {
        SCOPED_TRACE(c.plano);
        ASSERT_TRUE(ds.Locate("CODIGODRE", {Variant(c.plano)}));
        EXPECT_EQ(dm.Acoes().Action("actConsultarEstruturaDRE").Enabled(), c.estrutura);
        EXPECT_EQ(dm.Acoes().Action("actGerenciarFormulasDFC").Enabled(), c.formulas);
    }
    // Importing does not depend on the current plan, so it is enabled whatever the row.
    EXPECT_TRUE(dm.Acoes().Action("actImportarDRE").Enabled());
}

// ---- Lines ----

TEST_F(PlanosDemonstracaoTest, TiposDeLinhaPeloTipoDoPlano) {
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    // Plan 2 is not a DRE, so only the first three kinds are offered.
    auto& ds = NovaLinha(dm, 2, 10, "1", 1);
    EXPECT_EQ(dm.ListaTiposLinha(), "Normal=1;Resultado=2;Fórmula=3");
    // A kind outside the offered list can still be set in the field; it is Post that refuses it.
    ds.FieldByName("TIPOCONTADRE").SetValue(Variant(4));
    EsperarErroCampo(
        [&] { ds.Post(); }, "TIPOCONTADRE",
        "Os tipos Resultado Líquido e Resultado Agrupado são permitidos somente em demonstrações "
        "DRE!");
    // The same unsaved line is moved to the DRE plan, and the list of kinds follows at once
    // without a Post.
    ds.FieldByName("CODIGODRE").SetValue(Variant(1));
    EXPECT_EQ(dm.ListaTiposLinha(),
              "Normal=1;Resultado=2;Fórmula=3;Resultado Líquido=4;Resultado Agrupado=5");
    EXPECT_TRUE(dm.EhTipoDemonstracaoDRE(1));
    EXPECT_FALSE(dm.EhTipoDemonstracaoDRE(2));
    // A plan that does not exist counts as not being a DRE and raises no error.
    EXPECT_FALSE(dm.EhTipoDemonstracaoDRE(99));
    EXPECT_EQ(dm.PegarMascara(1)["mascara"], "9.99");
    ds.Cancel();
}

TEST_F(PlanosDemonstracaoTest, FormulaEsvaziadaTipoSaldoForcadoESintaxe) {
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    auto& ds = NovaLinha(dm, 2, 10, "1", 3);
    EXPECT_FALSE(ds.FieldByName("FORMULACONTADRE").ReadOnly());
    // The second parenthesis is left open. The refused Post keeps the line in insert, so the
    // formula is corrected and posted again without starting over.
    ds.FieldByName("FORMULACONTADRE").SetValue(Variant("SALDOATUAL(10) * (2"));
    EsperarErroCampo([&] { ds.Post(); }, "FORMULACONTADRE", "Problema de sintaxe na fórmula!");
    ds.FieldByName("FORMULACONTADRE").SetValue(Variant("SALDOATUAL(10) * 2"));
    ds.Post();
    dm.Salvar();
    ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(2), Variant(10)}));
    ds.Edit();
    // Turning the line into a normal one must empty its formula on saving. Balance kind 5 is set
    // along with it to show that a normal line keeps the kind chosen.
    ds.FieldByName("TIPOCONTADRE").SetValue(Variant(1));
    ds.FieldByName("TIPOSALDOCONTACTB").SetValue(Variant(5));
    ds.Post();
    dm.Salvar();
    EXPECT_TRUE(Valor("SELECT FORMULACONTADRE FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 10").IsNull());
    EXPECT_EQ(Valor("SELECT TIPOSALDOCONTACTB FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 10").AsInt(), 5);
    ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(2), Variant(10)}));
    ds.Edit();
    ds.FieldByName("TIPOCONTADRE").SetValue(Variant(2));
    // Kind 2 puts the balance kind back from 5 to 2 as soon as the field is set, before Post.
    EXPECT_EQ(ds.FieldByName("TIPOSALDOCONTACTB").AsInteger(), 2);
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(Valor("SELECT TIPOSALDOCONTACTB FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 10").AsInt(), 2);
}

// A formula line may name other formula lines of its plan, never a missing line nor, directly or through
// others, itself: refused when saved, naming the lines.
TEST_F(PlanosDemonstracaoTest, FormulasComReferenciasRecusadasAoGravar) {
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    NovaLinha(dm, 2, 10, "1", 3).FieldByName("FORMULACONTADRE").SetValue(Variant("SALDOATUAL(10) * 2"));
    dm.CDS().Post();
    NovaLinha(dm, 2, 20, "2", 3).FieldByName("FORMULACONTADRE").SetValue(Variant("LINHA(10) / 2"));
    dm.CDS().Post();
    NovaLinha(dm, 2, 40, "4", 1);
    dm.CDS().Post();
    dm.Salvar();
    const struct {
        long long linha;
        const char* formula;
        const char* erro;
    } casos[] = {
        {30, "LINHA(30) + 1", "A fórmula da linha 30 refere-se a ela mesma."},
        {30, "LINHA(99)",
         "A fórmula da linha 30 refere-se à linha 99, que não é uma linha de fórmula do plano."},
        {30, "LINHA(40)",
         "A fórmula da linha 30 refere-se à linha 40, que não é uma linha de fórmula do plano."},
        {10, "LINHA(20) - 1",
         "A fórmula da linha 10 refere-se a ela mesma por outras linhas: 10 -> 20 -> 10."},
        {30, "LINHA(20) + LINHA(10)", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        auto& ds = dm.CDS();
        if (ds.Locate("CODIGODRE;CONTADRE", {Variant(2), Variant(c.linha)}))
            ds.Edit();
        else
            NovaLinha(dm, 2, c.linha, std::to_string(c.linha / 10), 3);
        ds.FieldByName("FORMULACONTADRE").SetValue(Variant(c.formula));
        if (c.erro) {
            EsperarErroCampo([&] { ds.Post(); }, "FORMULACONTADRE", c.erro);
            ds.Cancel();
        } else {
            ds.Post();
            dm.Salvar();
        }
    }
    EXPECT_EQ(Valor("SELECT FORMULACONTADRE FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 10").AsString(),
              "SALDOATUAL(10) * 2");
    EXPECT_EQ(Valor("SELECT FORMULACONTADRE FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 30").AsString(),
              "LINHA(20) + LINHA(10)");
}

// A formula line other formulas name can neither go nor stop being a formula line: refused naming the lines
// that name it, on the screen and again in the saving transaction (a formula saved since the screen's check).
TEST_F(PlanosDemonstracaoTest, LinhaReferidaPorFormulasNaoSaiNemMudaDeTipo) {
    Linha(2, 40, "4", 1);
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    NovaLinha(dm, 2, 10, "1", 3).FieldByName("FORMULACONTADRE").SetValue(Variant("SALDOATUAL(40) * 2"));
    dm.CDS().Post();
    NovaLinha(dm, 2, 20, "2", 3).FieldByName("FORMULACONTADRE").SetValue(Variant("LINHA(10) / 2"));
    dm.CDS().Post();
    NovaLinha(dm, 2, 30, "3", 3).FieldByName("FORMULACONTADRE").SetValue(Variant("LINHA(20) + LINHA(10)"));
    dm.CDS().Post();
    dm.Salvar();
    auto& ds = dm.CDS();
    // The ASSERT leaves only the lambda, so a failed search does not stop the test itself.
    const auto ir = [&](long long linha) {
        ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(2), Variant(linha)}));
    };
    // excluir chooses between deleting the line and making it a normal one. The two refusals sit
    // on different fields: CONTADRE for a deletion, TIPOCONTADRE for a change of kind.
    const struct {
        long long linha;
        bool excluir;
        const char* campo;
        const char* erro;
    } casos[] = {
        {10, true, "CONTADRE", "A linha 10 é usada na fórmula da(s) linha(s) 20, 30: não pode ser excluída."},
        {10, false, "TIPOCONTADRE",
         "A linha 10 é usada na fórmula da(s) linha(s) 20, 30: deve continuar sendo uma linha de fórmula."},
        {20, false, "TIPOCONTADRE",
         "A linha 20 é usada na fórmula da(s) linha(s) 30: deve continuar sendo uma linha de fórmula."},
        {20, true, "CONTADRE", "A linha 20 é usada na fórmula da(s) linha(s) 30: não pode ser excluída."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.erro);
        ir(c.linha);
        if (c.excluir) {
            // The confirmation is answered in advance with 0, so that a refusal comes from the
            // rule and not from the user saying no.
            dialogos->Responder("TVornDMDRE.ConfirmarExclusao", 0);
            EsperarErroCampo([&] { ds.Delete(); }, c.campo, c.erro);
        } else {
            ds.Edit();
            ds.FieldByName("TIPOCONTADRE").SetValue(Variant(1));
            EsperarErroCampo([&] { ds.Post(); }, c.campo, c.erro);
            // Ends the refused edit so that the next case can move to another line.
            ds.Cancel();
        }
    }
    // Line 30 names the others and nothing names it; once it is deleted on the screen, 20 is free too.
    for (const long long linha : {30LL, 20LL}) {
        ir(linha);
        dialogos->Responder("TVornDMDRE.ConfirmarExclusao", 0);
        ds.Delete();
    }
    dm.Salvar();
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM DRE WHERE CODIGODRE = 2").AsInt(), 2);
    // Another road saves a formula naming line 10 after the screen's check: the save refuses and keeps it.
    ir(10);
    dialogos->Responder("TVornDMDRE.ConfirmarExclusao", 0);
    ds.Delete();
    con.ExecuteDirect("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
                      "TIPOCONTADRE, FORMULACONTADRE) VALUES (2, 50, 1, '5', 'Linha 5', 3, 'LINHA(10) * 3')");
    EsperarErroCampo([&] { dm.Salvar(); }, "CONTADRE",
                     "A linha 10 é usada na fórmula da(s) linha(s) 50: não pode ser excluída.");
    // Drops the refused deletion. It would otherwise stay pending and be sent again by the next
    // save.
    ds.CancelUpdates();
    con.ExecuteDirect("DELETE FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 50");
    ir(10);
    ds.Edit();
    ds.FieldByName("TIPOCONTADRE").SetValue(Variant(1));
    ds.Post();
    con.ExecuteDirect("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
                      "TIPOCONTADRE, FORMULACONTADRE) VALUES (2, 60, 1, '6', 'Linha 6', 3, 'LINHA(10) - 1')");
    EsperarErroCampo(
        [&] { dm.Salvar(); }, "TIPOCONTADRE",
        "A linha 10 é usada na fórmula da(s) linha(s) 60: deve continuar sendo uma linha de fórmula.");
    EXPECT_EQ(
        Valor("SELECT COUNT(1) FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 10 AND TIPOCONTADRE = 3").AsInt(),
        1);
}

// Two sessions: a formula line saved naming line 10 while another session deletes line 10 or changes its
// kind. Whichever saves first holds line 10 until it ends; the second waits, then sees the first's work.
TEST_F(PlanosDemonstracaoTest, FormulaEExclusaoDaLinhaQueElaNomeiaEmDuasSessoes) {
    Linha(2, 40, "4", 1);
    Linha(2, 10, "1", 3);
    con.ExecuteDirect("UPDATE DRE SET FORMULACONTADRE = 'SALDOATUAL(40) * 2' WHERE CODIGODRE = 2");
    // A second session with a connection of its own to the same database, needed for real locks
    // between the two.
    fw::Sessao outra{banco.Conectar()};
    auto roteiro = std::make_unique<fw::DialogosRoteirizados>();
    // The reference is taken before the dialogs move to the session, so that answers can still be
    // queued.
    auto& respostas = *roteiro;
    outra.SetDialogos(std::move(roteiro));
    // Both sessions run in this one thread, so a blocked one could never be released by the other.
    // The short wait makes it give up instead of hanging the test.
    outra.GetConexao().DefinirEsperaBloqueio(200);
    con.DefinirEsperaBloqueio(200);
    // Line 10 deleted, or made a normal line, on the other session's screen; its refusal or how it ended.
    const auto mudarNaOutra = [&](bool excluir, std::optional<fw::Transacao>* aberta = nullptr) {
        // Makes the other session the current one for the length of the call, so that the screen
        // works on its connection.
        fw::EscopoSessao escopoOutra{outra};
        // When given, the transaction is started in the caller's variable and outlives this call,
        // keeping its locks until the caller commits it.
        if (aberta) aberta->emplace(outra.GetConexao());
        auto dm = outra.Servico<fw::Instancias>().CriarDMNovo("TVornDMDRE");
        auto& tela = dynamic_cast<TVornDMDRE&>(*dm);
        tela.Abrir();
        auto& ds = tela.CDS();
        if (!ds.Locate("CODIGODRE;CONTADRE", {Variant(2), Variant(10)})) return std::string("sem a linha");
        try {
            if (excluir) {
                respostas.Responder("TVornDMDRE.ConfirmarExclusao", 0);
                ds.Delete();
            } else {
                ds.Edit();
                ds.FieldByName("TIPOCONTADRE").SetValue(Variant(1));
                ds.Post();
            }
            tela.Salvar();
        } catch (const fw::EnField& e) {
            // A refusal by a rule comes back as its own message, which the test can then compare.
            return std::string(e.what());
        } catch (const std::exception&) {
            // Any other exception is taken as the lock wait running out. The handler for
            // fw::EnField has to stand before this one, or refusals would end up here.
            return std::string("esperou e desistiu");
        }
        return std::string("gravado");
    };
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    auto& ds = dm.CDS();
    // This session's save of line 20 is open: the other cannot delete line 10 nor change its kind, and once
    // the save is committed it is refused naming line 20.
    {
        fw::Transacao aberta(con);
        NovaLinha(dm, 2, 20, "2", 3).FieldByName("FORMULACONTADRE").SetValue(Variant("LINHA(10) / 2"));
        ds.Post();
        dm.Salvar();
        EXPECT_EQ(mudarNaOutra(true), "esperou e desistiu");
        EXPECT_EQ(mudarNaOutra(false), "esperou e desistiu");
        aberta.Confirmar();
    }
    EXPECT_EQ(mudarNaOutra(true), "A linha 10 é usada na fórmula da(s) linha(s) 20: não pode ser excluída.");
    // The other session changes line 10's kind after line 30 was posted here: the save reads it again.
    con.ExecuteDirect("DELETE FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 20");
    NovaLinha(dm, 2, 30, "3", 3).FieldByName("FORMULACONTADRE").SetValue(Variant("LINHA(10) + 1"));
    ds.Post();
    {
        // While the other session's change is open, this save waits for it and gives up.
        std::optional<fw::Transacao> abertaNaOutra;
        EXPECT_EQ(mudarNaOutra(false, &abertaNaOutra), "gravado");
        // Only some exception is expected, since this is a wait that ran out and not a refusal by
        // a rule.
        EXPECT_THROW(dm.Salvar(), std::exception);
        abertaNaOutra->Confirmar();
    }
    try {
        dm.Salvar();
        ADD_FAILURE() << "gravado";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "FORMULACONTADRE");
        EXPECT_NE(std::string(e.what()).find("10"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM DRE WHERE CODIGODRE = 2 AND CONTADRE = 30").AsInt(), 0);
}

// A caption typed with bytes that are not UTF-8 is refused on its field.
TEST_F(PlanosDemonstracaoTest, DescricaoQueNaoEUTF8Recusada) {
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    auto& ds = NovaLinha(dm, 2, 10, "1", 1);
    try {
        // The byte E9 opens a three-byte sequence in UTF-8, and the space after it cannot continue
        // one. That space also ends the escape in the source, where a "b" directly after it would
        // be read as another hex digit. The refusal comes when the text is set, before any Post.
        ds.FieldByName("DESCRCONTADRE").SetText("Receita \xE9 bruta");
        ADD_FAILURE() << "aceito";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "DESCRCONTADRE");
        EXPECT_NE(std::string(e.what()).find("não formam caracteres UTF-8 válidos"), std::string::npos)
            << e.what();
    }
}

TEST_F(PlanosDemonstracaoTest, TerceiraLinhaComOMesmoAgrupadorRecusadaNomeandoAsOutras) {
    con.ExecuteDirect(
        "INSERT INTO CFGDESCAGLUTINACAO (CODIGOAGRUPADOR, DESCRICAOAGRUPADOR) VALUES (7, 'Receitas')");
    Linha(1, 10, "1", 1);
    Linha(1, 20, "2", 5, 1, Variant(7));
    Item(1, 20, 10);
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    auto& ds = NovaLinha(dm, 1, 30, "3", 5);
    ds.FieldByName("CODIGOAGRUPADOR").SetValue(Variant(7));
    // A second line with group code 7 is accepted; it takes a third to be refused.
    ds.Post();
    dm.Salvar();
    Item(1, 30, 10);
    auto& outra = NovaLinha(dm, 1, 40, "4", 5);
    outra.FieldByName("CODIGOAGRUPADOR").SetValue(Variant(7));
    EsperarErroCampo([&] { outra.Post(); }, "CODIGOAGRUPADOR",
                     "O código agrupador já foi selecionado nas contas: 20 e 30");
    outra.Cancel();
}

TEST_F(PlanosDemonstracaoTest, ResultadoLiquido) {
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    // A new net-result line printing on a sign condition is refused even alone.
    auto& ds = NovaLinha(dm, 1, 10, "1", 4);
    ds.FieldByName("IMPRIMIRCONTADRE").SetValue(Variant(3));
    EsperarErroCampo(
        [&] { ds.Post(); }, "IMPRIMIRCONTADRE",
        "Permitido somente \"Sempre\" ou \"Diferente de zero\" para o campo Quando Imprimir para "
        "conta de Tipo = Resultado Líquido!");
    ds.Cancel();

    // A line printing "Sempre" allows no other net-result line.
    Linha(1, 20, "2", 4, 3);
    auto& sempre = NovaLinha(dm, 1, 30, "3", 4);
    // Condition 1 is allowed in itself, so the refusal here concerns the other net-result line and
    // falls on the kind.
    sempre.FieldByName("IMPRIMIRCONTADRE").SetValue(Variant(1));
    EsperarErroCampo([&] { sempre.Post(); }, "TIPOCONTADRE",
                     "É possível efetuar o cadastro de Apenas uma conta de Tipo = Resultado Líquido");
    sempre.Cancel();

    // The stored sign-condition line is saved again unchanged beside one other net-result line.
    Linha(1, 40, "4", 4, 1);
    Item(1, 20, 40);
    dm.Refresh();
    ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(1), Variant(20)}));
    ds.Edit();
    // Only the description changes. The stored condition 3 is tolerated because it was not
    // touched, even though a new line could not have it.
    ds.FieldByName("DESCRCONTADRE").SetValue(Variant("Lucro"));
    ds.Post();
    ds.Edit();
    // Moving from one sign condition to another counts as a new choice and is refused, unlike
    // keeping the old one.
    ds.FieldByName("IMPRIMIRCONTADRE").SetValue(Variant(5));
    EXPECT_THROW(ds.Post(), fw::EnField);
    ds.Cancel();
}

TEST_F(PlanosDemonstracaoTest, LinhaDeResultadoSemItensSegurAOCursorEExcluiSe) {
    Linha(1, 10, "1", 1);
    Linha(1, 20, "2", 2);
    Linha(2, 20, "2", 2);
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    auto& ds = dm.CDS();
    // Plan 2 has the same result line without items but is a DOAR, so the cursor may leave it and
    // no question is asked.
    ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(2), Variant(20)}));
    EXPECT_TRUE(dm.PodeSairDaLinha()) << "só as DRE exigem itens";
    ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(1), Variant(20)}));
    // Answer 0 to this question keeps the user on the line.
    dialogos->Responder("DREContaResultadoSemFormula", 0);
    EXPECT_FALSE(dm.PodeSairDaLinha());
    ASSERT_FALSE(dialogos->Feitas().empty());
    EXPECT_EQ(
        dialogos->Feitas().back().texto,
        "Conta configurada como um tipo de Resultado, é necessário preencher a aba Fórmula de Cálculo(1).");
    // Every attempt to leave asks again, so a second answer is needed for the move below.
    dialogos->Responder("DREContaResultadoSemFormula", 0);
    // The move is stopped by EAbort, raised before the cursor has changed position.
    EXPECT_THROW(ds.First(), fw::EAbort);
    EXPECT_EQ(ds.FieldByName("CONTADRE").AsInteger(), 20) << "o cursor fica";
    dialogos->Responder("TVornDMDRE.ConfirmarExclusao", 0);
    // Deleting is the other way out: a line without items can be removed even though it cannot be
    // left.
    ds.Delete();
    dm.Salvar();
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM DRE WHERE CODIGODRE = 1 AND CONTADRE = 20").AsInt(), 0);
}

TEST_F(PlanosDemonstracaoTest, LimparRelacionamentosAoDeixarDeSerNormal) {
    Linha(1, 10, "1", 1);
    Linha(1, 20, "2", 1);
    Item(1, 20, 10);
    con.ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
        "CODIGODRE, CONTADRE, CODIGODOAR, CONTADOAR) VALUES (1, 100, '3.1', 2, 'Receita', 1, 20, 1, 20), "
        "(1, 101, '3.2', 2, 'Custo', 1, 10, NULL, NULL)");
    con.ExecuteDirect("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                      "CODIGODRE, CONTADRE) VALUES (1, 100, '3.1', 2, 'Receita', 1, 20)");
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    auto& ds = dm.CDS();

    // "Cancelar" refuses the change.
    ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(1), Variant(20)}));
    ds.Edit();
    ds.FieldByName("TIPOCONTADRE").SetValue(Variant(2));
    // Answer 1 is "Cancelar". The refused Post leaves the line in edit, which is why the later
    // Post needs no new Edit.
    dialogos->Responder("DRELimparRelacionamento", 1);
    EsperarErroCampo(
        [&] { ds.Post(); }, "TIPOCONTADRE",
        "Esta conta DRE/DOAR já está relacionada com contas contábeis do Plano Padrão e/ou Específico "
        "e não pode ser alterada!");

    // "Limpar" clears every line column pointing at the line, in the saving transaction.
    dialogos->Responder("DRELimparRelacionamento", 0);
    ds.Post();
    // Agreeing to clear the links changes nothing in the database yet; they go together with the
    // line's change when it is saved.
    EXPECT_EQ(Valor("SELECT CONTADRE FROM PLANOESPEC WHERE CONTACTB = 100").AsInt(), 20)
        << "nada antes de gravar";
    dm.Salvar();
    EXPECT_TRUE(Valor("SELECT CONTADRE FROM PLANOESPEC WHERE CONTACTB = 100").IsNull());
    // The account keeps its plan and loses only the line within it.
    EXPECT_EQ(Valor("SELECT CODIGODRE FROM PLANOESPEC WHERE CONTACTB = 100").AsInt(), 1);
    EXPECT_TRUE(Valor("SELECT CONTADOAR FROM PLANOESPEC WHERE CONTACTB = 100").IsNull());
    EXPECT_TRUE(Valor("SELECT CONTADRE FROM PLANOPADRAO WHERE CONTACTB = 100").IsNull());
    EXPECT_EQ(Valor("SELECT CONTADRE FROM PLANOESPEC WHERE CONTACTB = 101").AsInt(), 10);
}

TEST_F(PlanosDemonstracaoTest, HierarquiaPelaClassificacao) {
    Linha(1, 10, "1", 1);
    Linha(1, 11, "1.01", 1);
    auto& dm = Tela<TVornDMDRE>("TVornDMDRE");
    // The key typed is added to the text already there: "1.0" and then 1 gives "1.01".
    EXPECT_EQ(dm.ClassifContaDREDoKeyUp(U'1', "1.0"), "1.01");
    struct Caso {
        const char* classif;
        const char* mensagem;
    };
    // "2.01" lacks its parent "2", while "1.01" has a parent but is already taken.
    for (const auto& c :
         {Caso{"2.01", "Falta conta título nivel anterior!"}, Caso{"1.01", "Conta existente!"}}) {
        SCOPED_TRACE(c.classif);
        auto& ds = NovaLinha(dm, 1, 50, c.classif, 1);
        EsperarErroCampo([&] { ds.Post(); }, "CLASSIFCONTADRE", c.mensagem);
        ds.Cancel();
    }
    // Line "1.02" is saved under "1", which then has two lines below it and cannot be deleted.
    auto& ds = NovaLinha(dm, 1, 50, "1.2", 1);
    EXPECT_EQ(ds.FieldByName("CLASSIFCONTADRE").AsString(), "1.02") << "escrita com a máscara";
    ds.Post();
    dm.Salvar();
    ASSERT_TRUE(ds.Locate("CODIGODRE;CONTADRE", {Variant(1), Variant(10)}));
    dialogos->Responder("TVornDMDRE.ConfirmarExclusao", 0);
    EsperarErroCampo([&] { ds.Delete(); }, "CLASSIFCONTADRE", "Conta com subordinadas no plano!");
}

// ---- Calculation items ----

TEST_F(PlanosDemonstracaoTest, ItensSoEmLinhasDeResultadoEComLinhasAnteriores) {
    Linha(1, 10, "1", 1);
    Linha(1, 11, "1.01", 1);
    Linha(1, 30, "3", 2);
    Linha(1, 31, "3.01", 1);
    auto& dm = Tela<TVornDMDREDetalhe>("TVornDMDREDetalhe");
    auto& ds = dm.CDS();
    // Leaves the new item in insert; the caller posts or cancels it.
    const auto novo = [&](long long conta, long long calc) {
        ds.Insert();
        ds.FieldByName("CODIGODRE").SetValue(Variant(1));
        ds.FieldByName("CONTADRE").SetValue(Variant(conta));
        ds.FieldByName("CONTADRECALC").SetValue(Variant(calc));
        ds.FieldByName("OPERACAO").SetValue(Variant(2));
    };
    struct Caso {
        long long conta;
        long long calc;
        const char* campo;
    };
    for (const auto& c : {Caso{10, 11, "CONTADRE"}, Caso{30, 31, "CONTADRECALC"},
                          Caso{30, 99, "CONTADRECALC"}, Caso{99, 11, "CONTADRE"}}) {
        SCOPED_TRACE(std::to_string(c.conta) + "/" + std::to_string(c.calc));
        novo(c.conta, c.calc);
        EXPECT_THROW(
            {
                try {
                    ds.Post();
                } catch (const fw::EnField& e) {
                    EXPECT_EQ(e.Campo(), c.campo);
                    // The exception is passed on after its field has been checked, because
                    // EXPECT_THROW has to see it leave the block.
                    throw;
                }
            },
            fw::EnField);
        ds.Cancel();
    }
    novo(30, 11);
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(
        Valor("SELECT OPERACAO FROM DREDETALHE WHERE CODIGODRE = 1 AND CONTADRE = 30 AND CONTADRECALC = "
              "11")
            .AsInt(),
        2);
}

// ---- Languages ----

class TradutorDRETeste : public fw::TnDMPowerParam {
public:
    explicit TradutorDRETeste(fw::Sessao& s) : TnDMPowerParam(s, kDecl) {}
    static inline const fw::DeclaracaoProcesso kDecl{
        .caption = "Tradutor",
        .itens = {{.alias = "pIdiomaOrigem"}, {.alias = "pTermoOriginal"}, {.alias = "pTermoTraduzido"}}};

protected:
    // Puts "EN " before the term, and gives an empty text for an empty term, which the test uses
    // to try a translation without a result.
    void ExecutarProcesso() override {
        const auto termo = Param("pTermoOriginal").GetAsString();
        Param("pTermoTraduzido").SetValue(termo.empty() ? std::string{} : "EN " + termo);
    }
};

TEST_F(PlanosDemonstracaoTest, TraduzDescricaoPeloTradutor) {
    Linha(1, 10, "1", 1);
    Linha(1, 20, "2", 1);
    con.ExecuteDirect("UPDATE DRE SET DESCRCONTADRE = '' WHERE CONTADRE = 20");
    con.ExecuteDirect(
        "INSERT INTO DREIDIOMA (CODIGODRE, CONTADRE, CODIGOIDIOMA, DESCRCONTADRE) VALUES (1, 10, 2, "
        "'x'), (1, 20, 2, 'y')");
    auto& dm = Tela<TVornDMDREIdioma>("TVornDMDREIdioma");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CONTADRE", {Variant(10)}));
    EXPECT_THROW(dm.nActTraduzirDescricaoExecute(), fw::ENError) << "sem tradutor instalado";
    // Registered only after the first call, so the same screen is tried without a translator and
    // then with one.
    const fw::RegistrarClasse<TradutorDRETeste> tradutor{fw::kClasseTradutor, "TnDMPowerParam"};
    EXPECT_TRUE(dm.Acoes().ExecutarAction("nActTraduzirDescricao"));
    // The text translated is the line's own description, "Linha 1", and not the 'x' that stood in
    // the translation.
    EXPECT_EQ(ds.FieldByName("DESCRCONTADRE").AsString(), "EN Linha 1");
    ds.Post();
    ASSERT_TRUE(ds.Locate("CONTADRE", {Variant(20)}));
    dm.nActTraduzirDescricaoExecute();
    // The dataset must not even enter edit, or the row would count as changed and be saved for
    // nothing.
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Browse) << "tradução vazia não muda a linha";
    EXPECT_EQ(ds.FieldByName("DESCRCONTADRE").AsString(), "y");
    dm.Salvar();
    EXPECT_EQ(Valor("SELECT DESCRCONTADRE FROM DREIDIOMA WHERE CONTADRE = 10").AsString(), "EN Linha 1");
}

// ---- Duplicating a plan ----

TEST_F(PlanosDemonstracaoTest, DuplicaPlanoNasTresTabelas) {
    // Source and destination have the same mask and the destination has no lines, the two
    // conditions for copying.
    Plano(3, 1, "9.99");
    Plano(5, 1, "9.99");
    Linha(3, 10, "1", 1);
    Linha(3, 20, "2", 2);
    Item(3, 20, 10);
    con.ExecuteDirect(
        "INSERT INTO DREIDIOMA (CODIGODRE, CONTADRE, CODIGOIDIOMA, DESCRCONTADRE) VALUES (3, 10, 2, "
        "'Revenue')");
    auto servico = TVornDuplicarPlanoDRE::New(sessao);
    servico->Executar(3, 5);
    for (const char* tabela : {"DRE", "DREIDIOMA", "DREDETALHE"}) {
        SCOPED_TRACE(tabela);
        // Source and destination are compared by count in each table; the checks after the loop
        // look at the values.
        const auto sql = std::string("SELECT COUNT(1) FROM ") + tabela + " WHERE CODIGODRE = :p";
        EXPECT_EQ(Valor(sql, {Variant(5)}).AsInt(), Valor(sql, {Variant(3)}).AsInt());
    }
    EXPECT_EQ(Valor("SELECT CLASSIFCONTADRE FROM DRE WHERE CODIGODRE = 5 AND CONTADRE = 20").AsString(), "2");
    EXPECT_EQ(Valor("SELECT CONTADRECALC FROM DREDETALHE WHERE CODIGODRE = 5 AND CONTADRE = 20").AsInt(), 10);
    EXPECT_EQ(Valor("SELECT DESCRCONTADRE FROM DREIDIOMA WHERE CODIGODRE = 5").AsString(), "Revenue");

    struct Caso {
        int origem;
        int destino;
        const char* mensagem;
    };
    // Differs from plan 3 in nothing but its mask.
    Plano(6, 1, "99.99");
    // Plan 5 has lines from the copy above, and plan 3 as its own destination has them too. Plan
    // 99 does not exist: it has no lines to object to, so it fails on the mask, which cannot
    // match.
    for (const auto& c :
         {Caso{3, 5, "Para duplicar o plano não deve existir nenhuma conta no plano destino!"},
          Caso{3, 3, "Para duplicar o plano não deve existir nenhuma conta no plano destino!"},
          Caso{3, 6, "A máscara da demonstração origem está diferente da demonstração destino!"},
          Caso{3, 99, "A máscara da demonstração origem está diferente da demonstração destino!"}}) {
        SCOPED_TRACE(c.destino);
        try {
            servico->Executar(c.origem, c.destino);
            ADD_FAILURE() << "sem erro";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
    }
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM DRE WHERE CODIGODRE = 6").AsInt(), 0);
}

TEST_F(PlanosDemonstracaoTest, ProcessoDuplicarPlanoLeCodigosComoInteiros) {
    Plano(7, 1, "9.99");
    auto& p = fw::CriarDMComo<TVornDPDuplicarPlanoDRE>("TVornDPDuplicarPlanoDRE");
    // A source without lines copies nothing and still ends well; a code 0 does nothing.
    p.Param("pPlanoOrigem").SetValue("2");
    p.Param("pPlanoDestino").SetValue("7");
    // Makes sure that the masks are equal, so that the first run is one the mask rule would not
    // refuse.
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM CFGDRE WHERE CODIGODRE = 2 AND MASCCLASSIFDRE = '9.99'").AsInt(),
              1);
    p.Executar();
    EXPECT_FALSE(sessao.ControleMensagem().TemErro());
    // Added after the first run. Plan 1 now has something to copy, so a destination 0 that copied
    // anyway would leave rows behind.
    Linha(1, 10, "1", 1);
    p.Param("pPlanoOrigem").SetValue("1");
    p.Param("pPlanoDestino").SetValue("0");
    p.Executar();
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM DRE WHERE CODIGODRE <> 1").AsInt(), 0);
    EXPECT_EQ(p.ControleMensagem().ParaTexto(), "") << "a code 0 reports nothing";
    // A text that is not a number is refused when the parameter is set, before anything runs.
    EXPECT_THROW(p.Param("pPlanoDestino").SetValue("x"), fw::ENError);
    p.Param("pPlanoDestino").SetValue("7");
    p.Executar();
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM DRE WHERE CODIGODRE = 7").AsInt(), 1);
}

// A plan's mask has no group level: the default "999.999.999.999.999" and the "99.99" of older plans take
// lines as the one-digit masks do.
TEST(ClassificacaoDemonstracao, MascarasSemNivelDeGrupo) {
    struct Caso {
        const char* mascara;
        const char* texto;
        const char* armazenado;
    };
    // Each level is padded with zeros to the width of its part of the mask, so "3.1" under "99.99"
    // becomes "03.01". Fewer levels than the mask has are accepted. With an empty mask the text is
    // returned as it came, even "1.x".
    for (const auto& c :
         {Caso{"999.999.999.999.999", "1", "001"}, Caso{"999.999.999.999.999", "1.2", "001.002"},
          Caso{"99.99", "3.1", "03.01"}, Caso{"9.99", "1.1", "1.01"}, Caso{"", "1.x", "1.x"}})
        EXPECT_EQ(FormatarClassificacaoDemonstracao(c.mascara, c.texto), c.armazenado)
            << c.mascara << " " << c.texto;
    // Under "99.99", "12345" has more digits than the mask's four, "1.2.3" has one level too many,
    // and "1.x" has a level that is not a number.
    for (const auto* texto : {"12345", "1.2.3", "1.x"})
        EXPECT_THROW(FormatarClassificacaoDemonstracao("99.99", texto), fw::EClassificacaoInvalida) << texto;
    // Here the mask is at fault: its first level has no digits, so even a plain "1" is refused.
    EXPECT_THROW(FormatarClassificacaoDemonstracao(".99", "1"), fw::EClassificacaoInvalida);
}

} // namespace
} // namespace vorn
