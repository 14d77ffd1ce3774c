// Relating the accounts of a company chart and of a standard chart to the lines of their statement plans.

#include "core/statements/plans/VornDPPlEspConfigurarDRE_U.h"
#include "core/statements/plans/VornDPPlPadConfigurarDRE_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::EsperarErroCampo;

// Plan 1 (DRE): 10 and 20 Normal, 30 Resultado. Company 1 follows standard chart 1 (accounts 1 to 99),
// whose DRE plan is `planoPadrao`; groups 1 and 2 are balance groups, 3 a result group.
class ConfigurarDRETest : public ::testing::Test {
protected:
    // Leaves CFGPLANOPADRAO empty on purpose: a test that needs the standard chart's own settings
    // calls PlanoPadrao before it runs the process. Without that row no account is locked, which
    // one of the tests below relies on to change account 50.
    void SetUp() override {
        Sql("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES (1, 'DRE', "
            "'9', 1), "
            "(2, 'Outra DRE', '9', 1)");
        Sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE) "
            "VALUES (1, 10, 1, '1', 'Receita', 1), (1, 20, 1, '2', 'Custo', 1), (1, 30, 1, '3', 'Lucro', 2)");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, NULL)");
        // Company 2 gets the plan code 0, which the process treats as having no plan.
        for (int empresa : {1, 2})
            Sql(fmt::format(
                "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE, CODIGODOAR, TIPOGRUPO1, TIPOGRUPO2, "
                "TIPOGRUPO3) VALUES ({}, {}, NULL, 1, 2, 3)",
                empresa, empresa == 1 ? 1 : 0));
        // The first digit of the classification gives the account's group, so 5 and 6 are balance
        // accounts while 50 and 150 are result accounts. Of the last two, only 50 lies in the
        // standard range 1 to 99. The line is pasted into the SQL unquoted, so "NULL" becomes a
        // real null.
        const struct {
            int conta;
            const char* classif;
            const char* linha;
        } contas[] = {{5, "1.1", "NULL"}, {6, "2.1", "NULL"}, {50, "3.1", "10"}, {150, "3.2", "NULL"}};
        for (const auto& c : contas) {
            Sql(fmt::format(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "CODIGODRE, CONTADRE) VALUES (1, {}, '{}', 2, 'Conta {}', NULL, {})",
                c.conta, c.classif, c.conta, c.linha));
            // The standard chart gets the same accounts as the company's, so a test can check that
            // saving one chart leaves the other alone.
            Sql(fmt::format(
                "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "CODIGODRE, CONTADRE) VALUES (1, {}, '{}', 2, 'Conta {}', NULL, {})",
                c.conta, c.classif, c.conta, c.linha));
        }
        // The process for a company chart takes its company from the session's selection, as no
        // company is passed to it as a parameter.
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    // Deletes first so that a test can call it again to move the standard chart to another plan.
    void PlanoPadrao(int planoDre) {
        Sql("DELETE FROM CFGPLANOPADRAO");
        Sql(fmt::format(
            "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, CODIGODRE, "
            "TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3) VALUES (1, 'Padrão', 1, 99, {}, 1, 2, 3)",
            planoDre));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // Takes the first column of the first row, so the query must return at least one row.
    Variant Valor(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0); }

    // The chart settings are read when the process runs, so a test that changes them has to call
    // this again to see the effect.
    TVornDPPlEspConfigurarDRE& Especifico(const std::string& tipo = "1") {
        auto& p = fw::CriarDMComo<TVornDPPlEspConfigurarDRE>("TVornDPPlEspConfigurarDRE");
        p.Param("pTipoPlano").SetValue(tipo);
        p.Executar();
        return p;
    }

    // Leaves the grid at its end; the tests call Locate before they read or edit a row.
    std::vector<long long> Contas(fw::TnClientDataSet& ds) {
        std::vector<long long> contas;
        for (ds.First(); !ds.Eof(); ds.Next())
            contas.push_back(ds.FieldByName("CONTACTB").AsInt64());
        return contas;
    }

    // The session is built on the database and con refers into the session, so these declarations
    // have to keep their order.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ConfigurarDRETest, GruposPeloTipoDaDemonstracao) {
    PlanoPadrao(1);
    auto& p = Especifico();
    EXPECT_EQ(Contas(p.Grade()), (std::vector<long long>{50, 150})) << "a DRE só lê o grupo de resultado";
    ASSERT_TRUE(p.Grade().Locate("CONTACTB", {Variant(50)}));
    // The grid's description joins the classification and the account's name: "3.1", three spaces,
    // "Conta 50".
    EXPECT_EQ(p.Grade().FieldByName("DESCRCONTA").AsString(), "3.1   Conta 50");
    EXPECT_EQ(p.Grade().FieldByName("TIPOCONTADRE").AsInteger(), 1);
    // The stored account has a null plan; the grid already shows the company's plan, 1.
    EXPECT_EQ(p.Grade().FieldByName("CODIGODRE").AsInteger(), 1);
}

TEST_F(ConfigurarDRETest, ParametrosEPlanoFaltando) {
    auto& p = fw::CriarDMComo<TVornDPPlEspConfigurarDRE>("TVornDPPlEspConfigurarDRE");
    p.Param("pTipoPlano").SetValue("0");
    EXPECT_THROW(p.Executar(), fw::EnParam);
    // Company 2's chart has no DRE plan: the message names the kind twice.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(2));
    // The same module runs again after the refused kind. With a valid kind it gets past the
    // parameter check and stops at the missing plan.
    p.Param("pTipoPlano").SetValue("1");
    try {
        p.Executar();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), "Problema ao abrir o cadastro dos planos DRE!\nEste plano de contas "
                                         "não possui um DRE configurado!");
    }
    auto& padrao = fw::CriarDMComo<TVornDPPlPadConfigurarDRE>("TVornDPPlPadConfigurarDRE");
    padrao.Param("pCodigoPadrao").SetValue("0");
    EXPECT_THROW(padrao.Executar(), fw::EnParam);
}

TEST_F(ConfigurarDRETest, ContasDoPadraoTravadasEnquantoOPadraoUsaOMesmoPlano) {
    PlanoPadrao(1);
    auto& p = Especifico();
    auto& ds = p.Grade();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(50)}));
    // Three things lock the account: company 1 follows standard chart 1, account 50 is in its
    // range 1 to 99, and both charts use plan 1.
    EXPECT_EQ(ds.FieldByName("CONTAPLANOPADRAO").AsInteger(), 1);
    ds.Edit();
    ds.FieldByName("CONTADRE").SetValue(Variant(20));
    ds.Post();
    // The grid accepts the edit and its post; the lock is enforced only when the grid is saved.
    EsperarErroCampo([&] { p.Gravar(); }, "CONTADRE",
                     "Contas contábeis do Plano Padrão não podem ser alteradas!");
    EXPECT_EQ(Valor("SELECT CONTADRE FROM PLANOESPEC WHERE CONTACTB = 50").AsInt(), 10);

    // A standard chart with another DRE plan locks nothing.
    PlanoPadrao(2);
    // Run again after the standard chart moved to plan 2. The company still uses plan 1, so
    // account 50 is no longer locked although it is still in the range.
    auto& outro = Especifico();
    ASSERT_TRUE(outro.Grade().Locate("CONTACTB", {Variant(50)}));
    EXPECT_EQ(outro.Grade().FieldByName("CONTAPLANOPADRAO").AsInteger(), 0);
    outro.Grade().Edit();
    outro.Grade().FieldByName("CONTADRE").SetValue(Variant(20));
    outro.Grade().Post();
    outro.Gravar();
    EXPECT_EQ(Valor("SELECT CONTADRE FROM PLANOESPEC WHERE CONTACTB = 50").AsInt(), 20);
}

TEST_F(ConfigurarDRETest, SoLinhasNormaisLimparGravaNuloEGravarReescreveTodas) {
    auto& p = Especifico();
    auto& ds = p.Grade();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(150)}));
    ds.Edit();
    ds.FieldByName("CONTADRE").SetValue(Variant(30));
    EXPECT_EQ(ds.FieldByName("TIPOCONTADRE").AsInteger(), 2);
    ds.Post();
    EsperarErroCampo([&] { p.Gravar(); }, "CONTADRE", "Conta DRE deve ser do tipo Normal!");
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInteger(), 150) << "a grade vai para a linha recusada";

    // No Locate is needed, since the refused save left the grid on account 150. Clearing the line
    // there removes the error that would stop the next save.
    ds.Edit();
    ds.FieldByName("CONTADRE").Clear();
    EXPECT_EQ(ds.FieldByName("TIPOCONTADRE").AsInteger(), 0);
    ds.Post();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(50)}));
    ds.Edit();
    ds.FieldByName("CONTADRE").Clear();
    ds.Post();
    p.Gravar();
    // A cleared line is stored as null while the account keeps the plan code.
    EXPECT_TRUE(Valor("SELECT CONTADRE FROM PLANOESPEC WHERE CONTACTB = 50").IsNull());
    EXPECT_EQ(Valor("SELECT CODIGODRE FROM PLANOESPEC WHERE CONTACTB = 50").AsInt(), 1);
    // Unchanged rows are written too: the account that had no plan now has the company's.
    EXPECT_EQ(Valor("SELECT CODIGODRE FROM PLANOESPEC WHERE CONTACTB = 150").AsInt(), 1);
    EXPECT_TRUE(Valor("SELECT CODIGODRE FROM PLANOESPEC WHERE CONTACTB = 5").IsNull())
        << "fora dos grupos da DRE";
    EXPECT_FALSE(p.pTeveAlteracao());
    // Clears the plan codes behind the grid's back. The grid has no pending change, so only a save
    // that writes every row can restore them; the count of 2 is accounts 50 and 150, as 5 and 6
    // are not in the grid.
    Sql("UPDATE PLANOESPEC SET CODIGODRE = NULL");
    p.Gravar();
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM PLANOESPEC WHERE CODIGODRE = 1").AsInt(), 2);
}

TEST_F(ConfigurarDRETest, PadraoConfereALinhaDigitada) {
    PlanoPadrao(1);
    auto& p = fw::CriarDMComo<TVornDPPlPadConfigurarDRE>("TVornDPPlPadConfigurarDRE");
    p.Param("pCodigoPadrao").SetValue("1");
    p.Param("pTipoPlano").SetValue("1");
    p.Executar();
    auto& ds = p.Grade();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(150)}));
    struct Caso {
        long long linha;
        const char* mensagem;
    };
    // A typed 0 is refused as an unknown line, just like 99; it does not stand for an empty field.
    for (const auto& c : {Caso{0, "Conta DRE inexistente!"}, Caso{99, "Conta DRE inexistente!"},
                          Caso{30, "Conta DRE deve ser do tipo Normal!"}}) {
        SCOPED_TRACE(c.linha);
        ds.Edit();
        // Here the check runs as soon as the value is set, whereas the company chart's process
        // refuses a wrong line only on saving.
        EsperarErroCampo([&] { ds.FieldByName("CONTADRE").SetValue(Variant(c.linha)); }, "CONTADRE",
                         c.mensagem);
        // The refused value does not stay in the field, which is null again as it was stored.
        EXPECT_TRUE(ds.FieldByName("CONTADRE").IsNull());
        // Leaves edit mode, so each case starts from the unchanged row.
        ds.Cancel();
    }
    ds.Edit();
    ds.FieldByName("CONTADRE").SetValue(Variant(20));
    ds.Post();
    EXPECT_TRUE(p.pTeveAlteracao());
    p.Gravar();
    EXPECT_EQ(Valor("SELECT CONTADRE FROM PLANOPADRAO WHERE CONTACTB = 150").AsInt(), 20);
    // The save fills in the plan code too, which was null for this account, along with the line.
    EXPECT_EQ(Valor("SELECT CODIGODRE FROM PLANOPADRAO WHERE CONTACTB = 150").AsInt(), 1);
    EXPECT_EQ(Valor("SELECT CONTADRE FROM PLANOESPEC WHERE CONTACTB = 150").IsNull(), true) << "só o padrão";
}

} // namespace
} // namespace vorn
