// The formula configurator of a formula line: the stored text split into rules and joined back, the save's
// checks, rows marked for removal, and a stored text the rules cannot give back, replaced only when the
// user confirms. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using RegrasCfgFormula = std::vector<std::string>;

class ConfiguradorFormulaDRETest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session takes ownership of the dialogs, so the raw pointer is taken before the move.
        // Tests use it to script answers and to count the questions asked.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        con.ExecuteDirect("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
                          "(1, 'DFC', '9', 4)");
        // FORMULACONTADRE is left out of the insert, since the tests that need a formula write it
        // with Gravar.
        con.ExecuteDirect(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, "
            "IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (1, 6, 1, '6', 'Fórmula', "
            "3, -1, 2, 1, 1, 1, '0', '0')");
    }

    void Gravar(const std::string& formula) {
        con.ExecuteDirect("UPDATE DRE SET FORMULACONTADRE = :pFormula WHERE CODIGODRE = 1 AND CONTADRE = 6",
                          {fw::Variant(formula)});
    }
    // A null column and an empty text both come back as "", so a test that expects "" accepts
    // either.
    std::string Gravada() {
        const auto rs =
            fw::ExecutarSQL(con, "SELECT FORMULACONTADRE FROM DRE WHERE CODIGODRE = 1 AND CONTADRE = 6");
        return rs->Valor(0, 0).IsNull() ? std::string() : rs->Valor(0, 0).AsString();
    }

    fw::TnDMPowerParam& Abrir() {
        // The member dm holds the module, and the next call puts a new one in its place. A
        // reference returned by an earlier Abrir must not be used after that, which is why the
        // loops bind p again in each round.
        dm = fw::CriarDMNovo("TVornDPDemonstrativoContaDFCCfgFormula");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoDRE", "1"},
                         {"pContaDRE", "6"},
                         {"pCodigoEmpresa", "1"},
                         {"pDescriContaDRE", "Fórmula"}});
        p.Executar();
        return p;
    }

    // "operator function(account;history) kind", one per grid row in order; a marked row ends in " x".
    static RegrasCfgFormula Regras(fw::TnDMPowerParam& p) {
        auto& ds = p.Resultado("nClientDataSet");
        // Nulls become empty text, so a rule without a history prints as "F(1;)".
        const auto texto = [&ds](const char* campo) {
            const auto& f = ds.FieldByName(campo);
            return f.IsNull() ? std::string() : f.AsString();
        };
        RegrasCfgFormula regras;
        // The walk leaves the grid at its end, so a test that then acts on the current row has to
        // position it again. A sign before the function belongs to the function column: in
        // "F(1)*-G(2)" the second row has the operator "*" and the function "-G", printed as "*
        // -G(2;) 0".
        for (ds.First(); !ds.Eof(); ds.Next())
            regras.push_back(fmt::format("{} {}({};{}) {}{}", texto("OPERADORCALCULO"),
                                         texto("FORMULACONTADRE"), texto("CONTACTB"), texto("CODIGOHISTCTB"),
                                         texto("TIPOSALDO"), texto("EXCLUIR") == "1" ? " x" : ""));
        return regras;
    }

    // An edit that changes no value: enough for the save to be offered.
    static void Tocar(fw::TnDMPowerParam& p) {
        auto& ds = p.Resultado("nClientDataSet");
        ds.First();
        ds.Edit();
        ds.Post();
        // A fatal assertion leaves only this helper, and the calling test goes on to its next
        // line.
        ASSERT_TRUE(p.FindAction("nActSalvarFormulas")->Enabled());
    }

    // The row is counted from 0 in grid order. Each call posts its own change, so a rule with
    // three new values takes three calls.
    static void Editar(fw::TnDMPowerParam& p, int linha, const char* campo, fw::Variant valor) {
        auto& ds = p.Resultado("nClientDataSet");
        ds.First();
        for (int i = 0; i < linha; ++i)
            ds.Next();
        ds.Edit();
        ds.FieldByName(campo).SetValue(std::move(valor));
        ds.Post();
    }

    // The order of these members matters: the session connects to the database, the scope needs
    // the session, and con refers to the session's connection. Destruction runs backwards, so dm,
    // declared last, goes while the session and the database still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned here; the session holds the object once SetUp has run.
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dm;
};

// Stored texts the grid holds exactly: loaded into rules, and saved without a change to them, they stay as
// they were.
TEST_F(ConfiguradorFormulaDRETest, TextoLidoEmRegrasEGravadoIgual) {
    struct Caso {
        const char* formula;
        RegrasCfgFormula regras;
    };
    // The second argument lands in a different column depending on the function. In "F(1;2)" the 2
    // becomes the balance kind, while in "DEBITOHIST(31;5)" the 5 becomes the history account. A
    // balance kind of 0 is not written back, so "+ F(1;) 0" is saved as "F(1)".
    for (const auto& c :
         std::vector<Caso>{{"F(1)*-G(2)", {"+ F(1;) 0", "* -G(2;) 0"}},
                           {"F(1;2)", {"+ F(1;) 2"}},
                           {"DEBITOHIST(31;5)-SALDOATUAL(10)/CREDITOHIST(7;3)",
                            {"+ DEBITOHIST(31;5) 0", "- SALDOATUAL(10;) 0", "/ CREDITOHIST(7;3) 0"}},
                           {"F(1)", {"+ F(1;) 0"}}}) {
        SCOPED_TRACE(c.formula);
        Gravar(c.formula);
        auto& p = Abrir();
        EXPECT_EQ(Regras(p), c.regras);
        EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0");
        EXPECT_EQ(p.ControleMensagem().ParaTexto().find("substituída"), std::string::npos)
            << p.ControleMensagem().ParaTexto();
        EXPECT_FALSE(p.FindAction("nActSalvarFormulas")->Enabled()) << "nothing to save";
        // Without an edit the save stays disabled, so the grid is touched to make the process
        // really join the rules again.
        Tocar(p);
        p.ExecutarAction("nActSalvarFormulas");
        EXPECT_EQ(Gravada(), c.formula);
    }
}

// Edits: a new rule, a rule marked for removal, the first rule's operator never written; all rules removed
// leave an empty text and no rows.
TEST_F(ConfiguradorFormulaDRETest, NovaRegraExclusaoEPrimeiroOperador) {
    Gravar("F(1)+G(2)");
    auto& p = Abrir();
    EXPECT_FALSE(p.FindAction("nActSalvarFormulas")->Enabled());
    p.ExecutarAction("nActNovaFuncao");
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");
    EXPECT_TRUE(p.FindAction("nActSalvarFormulas")->Enabled());
    // The new rule comes after the two stored ones, at row 2. Its balance kind is not set here,
    // yet the expected text below shows 0 for it.
    Editar(p, 2, "FORMULACONTADRE", fw::Variant("H"));
    Editar(p, 2, "CONTACTB", fw::Variant(3));
    Editar(p, 2, "OPERADORCALCULO", fw::Variant("*"));
    // The first rule may carry "-" in the grid. The row is marked for removal next, so G becomes
    // the first rule, and its "+" is left out of the saved text.
    Editar(p, 0, "OPERADORCALCULO", fw::Variant("-"));
    // Editar may leave the grid on another row, and the removal acts on the current one.
    p.Resultado("nClientDataSet").First();
    p.ExecutarAction("nActExcluir");
    EXPECT_EQ(Regras(p), (RegrasCfgFormula{"- F(1;) 0 x", "+ G(2;) 0", "* H(3;) 0"}));
    p.ExecutarAction("nActSalvarFormulas");
    EXPECT_EQ(Gravada(), "G(2)*H(3)");
    EXPECT_EQ(Regras(p), (RegrasCfgFormula{"+ G(2;) 0", "* H(3;) 0"})) << "marked rows go with the save";
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0");

    auto& ds = p.Resultado("nClientDataSet");
    // The action only marks the row and leaves it in the grid until the save, so the loop can step
    // through all the rows while marking them.
    for (ds.First(); !ds.Eof(); ds.Next())
        p.ExecutarAction("nActExcluir");
    p.ExecutarAction("nActSalvarFormulas");
    EXPECT_EQ(Gravada(), "");
    EXPECT_TRUE(Regras(p).empty());
}

// Each check stops the save with its message: nothing is written and the grid keeps its edits.
TEST_F(ConfiguradorFormulaDRETest, ChecagensDaGravacao) {
    struct Caso {
        const char* funcao;
        fw::Variant conta;
        fw::Variant historico;
        const char* mensagem;
    };
    // An account of 0 is refused just like a missing one. The last two cases are opposites: a
    // history function without its history account, and a history account on a function that takes
    // none.
    for (const auto& c : std::vector<Caso>{
             {"SALDOATUAL", fw::Variant(), fw::Variant(), "é obrigatório informar a Conta Contábil."},
             {"SALDOATUAL", fw::Variant(0), fw::Variant(), "é obrigatório informar a Conta Contábil."},
             {"DEBITOHIST", fw::Variant(31), fw::Variant(),
              "há fórmula do tipo Histórico sem a Conta de Histórico"},
             {"SALDOATUAL", fw::Variant(31), fw::Variant(5),
              "existe Conta de Histórico informada sem uma fórmula"}}) {
        SCOPED_TRACE(c.mensagem);
        Gravar("F(1)");
        auto& p = Abrir();
        p.ExecutarAction("nActNovaFuncao");
        // Only the new row 1 is broken. Row 0 keeps the stored F(1), so the message can only come
        // from the new rule.
        Editar(p, 1, "FORMULACONTADRE", fw::Variant(c.funcao));
        Editar(p, 1, "CONTACTB", c.conta);
        Editar(p, 1, "CODIGOHISTCTB", c.historico);
        try {
            p.ExecutarAction("nActSalvarFormulas");
            // Records the failure without leaving the test, so the checks after the catch still
            // show what was written.
            ADD_FAILURE() << "saved";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Falha ao salvar a fórmula: "), std::string::npos)
                << e.what();
        }
        // The refused save must leave the stored text alone, keep both rows and leave the change
        // flag set, so the user can correct the rule and save again.
        EXPECT_EQ(Gravada(), "F(1)");
        EXPECT_EQ(Regras(p).size(), 2U);
        EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");
    }
}

// A stored text the rules cannot give back is shown with a warning and replaced only on the user's word.
TEST_F(ConfiguradorFormulaDRETest, TextoInexatoSoSubstituidoComConfirmacao) {
    // The first text loses its parentheses and the factor 100, which changes its result. The
    // second loses only its spaces, yet it gets the same warning, because the rejoined text must
    // equal the stored one character by character.
    for (const auto& [formula, regras, substituta] :
         std::vector<std::tuple<const char*, RegrasCfgFormula, const char*>>{
             {"(F(1)+G(2))*100", {"+ F(1;) 0", "+ G(2;) 0"}, "F(1)+G(2)"},
             {"F(1) + G(2)", {"+ F(1;) 0", "+ G(2;) 0"}, "F(1)+G(2)"}}) {
        SCOPED_TRACE(formula);
        Gravar(formula);
        auto& p = Abrir();
        EXPECT_EQ(Regras(p), regras);
        EXPECT_NE(p.ControleMensagem().ParaTexto().find(fmt::format("substituída por \"{}\"", substituta)),
                  std::string::npos)
            << p.ControleMensagem().ParaTexto();
        // The answer is scripted before the save, which is what asks the question. Answer 1 is
        // "Não" and keeps the stored text; answer 0, used further down, accepts the replacement.
        dialogos->Responder("SubstituirFormulaDRE", 1);
        Tocar(p);
        p.ExecutarAction("nActSalvarFormulas");
        EXPECT_EQ(Gravada(), formula) << "kept on \"Não\"";
    }
    Gravar("(F(1)+G(2))*100");
    auto& p = Abrir();
    dialogos->Responder("SubstituirFormulaDRE", 0);
    Tocar(p);
    p.ExecutarAction("nActSalvarFormulas");
    EXPECT_EQ(Gravada(), "F(1)+G(2)");
    // One question for each of the two refused saves and one for the accepted save. Opening an
    // inexact text warns but asks nothing.
    EXPECT_EQ(dialogos->Feitas().size(), 3U);
}

// The two lookups of the formula functions: the dictionary's list without its separator rows, the same rows
// on every refresh, and the functions of one line only for the plan and line the filter names.
class ConsultasFuncoesRegraTest : public ConfiguradorFormulaDRETest {
protected:
    // Keeps the row order and any repeated values, so the sizes checked below would show rows
    // duplicated by a refresh. The data set is left at its end.
    static std::vector<std::string> Coluna(fw::TnDMClientDataSet& tela, const char* campo) {
        std::vector<std::string> valores;
        auto& ds = tela.CDS();
        for (ds.First(); !ds.Eof(); ds.Next())
            valores.push_back(ds.FieldByName(campo).AsString());
        return valores;
    }
};

TEST_F(ConsultasFuncoesRegraTest, DicionarioListaFuncoesSemSeparadoresERefreshNaoDuplica) {
    auto& dic = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDCDicRegraDREDOAR");
    EXPECT_EQ(dic.PegarTipoObjeto(), 2);
    dic.Abrir();
    const auto nomes = Coluna(dic, "DICIONARIO");
    EXPECT_EQ(nomes.size(), 9u);
    EXPECT_NE(std::find(nomes.begin(), nomes.end(), "SALDOATUAL()"), nomes.end());
    EXPECT_NE(std::find(nomes.begin(), nomes.end(), "DEBITOHIST()"), nomes.end());
    for (const auto& n : nomes)
        EXPECT_EQ(n.find("SEP"), std::string::npos) << n;
    // Also moves to the row whose description is read next, so a miss has to stop the test here.
    ASSERT_TRUE(dic.CDS().Locate("DICIONARIO", {fw::Variant("SALDOATUAL()")}));
    EXPECT_EQ(dic.CDS().FieldByName("DESCRICAODIC").AsString(), "Saldo atual da conta");
    dic.Refresh();
    dic.Refresh();
    EXPECT_EQ(Coluna(dic, "DICIONARIO").size(), 9u);

    // A filtered page, as the browser reads it.
    EXPECT_EQ(dic.LerPagina("T_T.DICIONARIO LIKE :p0", {fw::Variant("%HIST%")}, {}, 0, 2), 3);
    // The call above returns 3, the count of all matches, but loads only the page of two rows.
    EXPECT_EQ(Coluna(dic, "DICIONARIO"), (std::vector<std::string>{"CREDITOHIST()", "DEBITOHIST()"}));
    // The refresh keeps the filter and drops the page limit: all 3 matches come back, not 2 and
    // not the full 9.
    dic.Refresh();
    EXPECT_EQ(Coluna(dic, "DICIONARIO").size(), 3u);
    // The list is read-only, so adding a row has to throw.
    EXPECT_THROW(dic.CDS().Append(), std::exception);
}

TEST_F(ConsultasFuncoesRegraTest, FuncoesDaLinhaSoComFiltroDePlanoELinha) {
    con.ExecuteDirect(
        "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
        "TIPOCONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, "
        "IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (1, 7, 1, '7', 'Outra', "
        "3, -1, 2, 1, 1, 1, '0', '0')");
    auto& tela = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDCDemonstrativoContaDREDOARDinamico");
    tela.Abrir();
    // Opened without a filter, the lookup gives no rows instead of the functions of every line.
    EXPECT_TRUE(tela.CDS().IsEmpty());

    tela.FetchRegistros("T_T.CODIGODRE = :p0 AND T_T.CONTADRE = :p1", {}, {fw::Variant(1), fw::Variant(6)});
    const auto funcoes = Coluna(tela, "FORMULACONTADRE");
    EXPECT_EQ(funcoes.size(), 9u);
    EXPECT_NE(std::find(funcoes.begin(), funcoes.end(), "LINHA"), funcoes.end());
    // The size check above matters here, because this loop would pass on an empty list.
    for (const auto& c : Coluna(tela, "CONTADRE"))
        EXPECT_EQ(c, "6");
    EXPECT_FALSE(tela.CDS().FieldByName("CODIGODRE").Visible());
    // The filter survives the refresh; without it the list would be empty again.
    tela.Refresh();
    EXPECT_EQ(Coluna(tela, "FORMULACONTADRE").size(), 9u);

    // The value typed in the grid: its row found by the whole key.
    EXPECT_EQ(tela.LerPagina("T_T.CODIGODRE = :p0 AND T_T.CONTADRE = :p1 AND T_T.FORMULACONTADRE = :p2",
                             {fw::Variant(1), fw::Variant(7), fw::Variant("SALDOATUAL")}, {}, 0, 50),
              1);
    // The single row found is the current one after the read, so its description can be taken
    // directly.
    EXPECT_EQ(tela.CDS().FieldByName("DESCRICAO").AsString(), "Saldo atual da conta");
    // A line of no plan offers nothing.
    tela.FetchRegistros("T_T.CODIGODRE = :p0 AND T_T.CONTADRE = :p1", {}, {fw::Variant(9), fw::Variant(6)});
    EXPECT_TRUE(tela.CDS().IsEmpty());
}

} // namespace
} // namespace vorn
