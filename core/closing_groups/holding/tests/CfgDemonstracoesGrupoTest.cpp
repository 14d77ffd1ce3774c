// The statement line of each group account: the configuration of one chart and statement plan in a grid
// and the plain register. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/closing_groups/holding/VornDPCfgDemonstracoesPlanoGrupoEmp_U.h"
#include "core/closing_groups/holding/VornDPWizardGrupoEmpHolding_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace vorn {
namespace {

using fw::Variant;

// Group chart 1 (DRE plan 5, DFCD plan 6, no DFCI) with accounts 10 "1" S, 12 "1.01" A and 13 "1.02" A;
// plan 5 has lines 500 and 501, plan 6 line 600; account 12 is on line 500 of plan 5 and on line 600 of 6.
class CfgDemonstracoesGrupoTest : public ::testing::Test {
protected:
    // Plans go in first, then their lines, the chart, its accounts and the relations, so a row
    // follows the rows whose codes it carries. Account 12 gets a line in both plans so that a test
    // working on plan 5 can see whether plan 6 was touched. The chart's insert names no DFCI plan,
    // which the refusal of type "3" depends on.
    void SetUp() override {
        Sql("INSERT INTO CFGDRE (CODIGODRE, MASCCLASSIFDRE) VALUES (5, '9.9'), (6, '9.9')");
        Sql("INSERT INTO DRE (CODIGODRE, CONTADRE) VALUES (5, 500), (5, 501), (6, 600)");
        Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO, "
            "CODIGODRE, CODIGODFCD) VALUES (1, 'Grupo', '9.99', 5, 6)");
        Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
            "DESCRCONTA, TIPOCONTA) VALUES (1, 10, '1', 'Ativo', 1), (1, 12, '1.01', 'Caixa', 2), "
            "(1, 13, '1.02', 'Bancos', 2)");
        Sql("INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
            "CODIGODEMONSTRACAO, "
            "CONTADEMONSTRACAO) VALUES (1, 12, 5, 500), (1, 12, 6, 600)");
    }
    void Sql(const std::string& sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Runs `fn` and turns what it throws into text: "FIELD: message" for a field error, "-:
    // message" for another exception, and an empty string when nothing is thrown. The field
    // handler has to come first, or the general one would take the error and its field name would
    // be lost.
    static std::string Erro(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const std::exception& e) {
            return std::string("-: ") + e.what();
        }
        return {};
    }
    // Both parameters must be set before Executar, which loads the grid from them. Type "1" gives
    // the DRE lines of plan 5.
    TVornDPCfgDemonstracoesPlanoGrupoEmp& Processo(const char* tipo = "1") {
        auto& p =
            fw::CriarDMComo<TVornDPCfgDemonstracoesPlanoGrupoEmp>("TVornDPCfgDemonstracoesPlanoGrupoEmp");
        p.Param("pPlanoGrupoEmp").SetValue("1");
        p.Param("pTipoDemonstracao").SetValue(tipo);
        p.Executar();
        return p;
    }
    // Edits one account's row in the grid without saving it; a null `linha` clears the line.
    // ASSERT_TRUE needs a void function and returns from this helper alone, so the calling test
    // runs on, already marked as failed.
    static void Linha(fw::TnClientDataSet& ds, int conta, const Variant& linha) {
        ASSERT_TRUE(ds.Locate("GrupoEmpConta", {Variant(conta)}));
        ds.Edit();
        ds.FieldByName("DemonstracaoConta").SetValue(linha);
        ds.Post();
    }
    // Reads the whole table, not just the plan on screen, as "account:plan:line" texts such as
    // "12:5:500". A set makes the comparison independent of the order in which the rows come back.
    std::set<std::string> Gravadas() {
        std::set<std::string> r;
        const auto rs = fw::ExecutarSQL(con, "SELECT CODIGOCONTAGRUPOEMP, CODIGODEMONSTRACAO, "
                                             "CONTADEMONSTRACAO FROM GRUPOEMPCFGDEMONSTRACOES");
        for (const auto& l : rs->Linhas())
            r.insert(l[0].AsString() + ":" + l[1].AsString() + ":" + l[2].AsString());
        return r;
    }

    // The order of these members matters: the session connects to `banco`, the scope takes the
    // session, and `con` refers to the session's connection. They are destroyed in reverse, so the
    // database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(CfgDemonstracoesGrupoTest, CarregaAsContasComALinhaDaDemonstracao) {
    auto& p = Processo();
    auto& ds = p.CdsDemonstracao();
    std::vector<std::string> linhas;
    // A null line reads as empty text, so accounts 10 and 13 end in "5|": the plan is filled for
    // accounts that have no line yet. The description joins classification and name with four
    // spaces.
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(ds.FieldByName("GrupoEmpDescricao").AsString() + "|" +
                         ds.FieldByName("DemonstracaoCodigo").AsString() + "|" +
                         ds.FieldByName("DemonstracaoConta").AsString());
    EXPECT_EQ(linhas,
              (std::vector<std::string>{"1    Ativo|5|", "1.01    Caixa|5|500", "1.02    Bancos|5|"}));
    // A chart without a plan for the statement loads nothing.
    EXPECT_EQ(Erro([&] { Processo("3"); }),
              "-: O código da demonstração DFCI, não foi configurado no plano do grupo de empresas: 1");
    // `p` was loaded with three rows above, so this holds only if the second Processo call worked
    // on the same process and emptied its grid.
    EXPECT_TRUE(p.CdsDemonstracao().IsEmpty());
}

TEST_F(CfgDemonstracoesGrupoTest, LinhaLimpaApagaSoASuaLinha) {
    auto& p = Processo();
    auto& ds = p.CdsDemonstracao();
    // No edit, no write.
    Sql("DELETE FROM GRUPOEMPCFGDEMONSTRACOES WHERE CODIGODEMONSTRACAO = 6");
    // The row of plan 6 was deleted after the load; with no edit pending, the save must leave the
    // table exactly as it now stands.
    p.Gravar();
    EXPECT_EQ(Gravadas(), (std::set<std::string>{"12:5:500"}));
    Sql("INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CODIGODEMONSTRACAO, "
        "CONTADEMONSTRACAO) VALUES (1, 12, 6, 600)");
    // The three edits cover removal and insertion: clearing account 12 deletes 12:5:500, while 13
    // and 10 had no row in plan 5 and gain one. The row 12:6:600, put back just before, must
    // survive although it belongs to the same account.
    Linha(ds, 12, Variant());
    Linha(ds, 13, Variant(std::int64_t{501}));
    Linha(ds, 10, Variant(std::int64_t{500}));
    EXPECT_TRUE(p.pTeveAlteracao());
    p.Gravar();
    // The other statement's rows stay; a synthetic account may take a line too.
    EXPECT_EQ(Gravadas(), (std::set<std::string>{"10:5:500", "13:5:501", "12:6:600"}));
    EXPECT_FALSE(p.pTeveAlteracao());
}

TEST_F(CfgDemonstracoesGrupoTest, LinhaDeOutroPlanoRecusada) {
    auto& p = Processo();
    auto& ds = p.CdsDemonstracao();
    // Done by hand instead of through Linha, because the plan has to change in the same edit and
    // the refusal of Post has to be caught.
    ASSERT_TRUE(ds.Locate("GrupoEmpConta", {Variant(13)}));
    ds.Edit();
    // The line's lookup fills the plan too.
    fw::GravarAutomatico(ds.FieldByName("DemonstracaoCodigo"), Variant(6));
    ds.FieldByName("DemonstracaoConta").SetValue(Variant(std::int64_t{600}));
    EXPECT_EQ(
        Erro([&] { ds.Post(); }),
        "DemonstracaoConta: A conta selecionada deve fazer parte do Demonstração do Resultado do Exercício "
        "cadastrado no plano de contas!");
    // A line the plan does not have stops the save, writing nothing and leaving the edit pending.
    Linha(ds, 13, Variant(std::int64_t{600}));
    const auto erro = Erro([&] { p.Gravar(); });
    // rfind with position 0 matches at the start or not at all, so this tests the beginning of the
    // message and leaves its ending free.
    EXPECT_EQ(erro.rfind("-: Não foi possivel salvar as alterações: A conta selecionada deve fazer parte", 0),
              0u)
        << erro;
    EXPECT_TRUE(p.pTeveAlteracao());
    EXPECT_EQ(Gravadas(), (std::set<std::string>{"12:5:500", "12:6:600"}));
    // The panel changed after the load: refused.
    Linha(ds, 13, Variant(std::int64_t{501}));
    p.Param("pTipoDemonstracao").SetValue("2");
    EXPECT_EQ(Erro([&] { p.Gravar(); }),
              std::string("-: Não foi possivel salvar as alterações: ") + kMsgDemonstracoesPainelMudou);
    EXPECT_EQ(Gravadas(), (std::set<std::string>{"12:5:500", "12:6:600"}));
}

TEST_F(CfgDemonstracoesGrupoTest, RegistroUmaLinhaPorContaEPlano) {
    auto& tela = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDMGrupoEmpCfgDemonstracoes");
    tela.Abrir();
    auto& ds = tela.CDS();
    // Returns an empty string when the row was posted and saved. The fields are set outside Erro,
    // so an error raised there would end the test instead of being returned.
    const auto inserir = [&](int conta, int plano, std::int64_t linha) {
        ds.Append();
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(1));
        ds.FieldByName("CODIGOCONTAGRUPOEMP").SetValue(Variant(conta));
        ds.FieldByName("CODIGODEMONSTRACAO").SetValue(Variant(plano));
        ds.FieldByName("CONTADEMONSTRACAO").SetValue(Variant(linha));
        return Erro([&] {
            ds.Post();
            tela.Salvar();
        });
    };
    EXPECT_EQ(inserir(13, 5, 501), "");
    EXPECT_EQ(inserir(13, 6, 600), "");
    EXPECT_NE(inserir(13, 5, 500), "");
    // A refused row may still be open for editing and is dropped here.
    if (ds.EmEdicao()) ds.Cancel();
    // Two rows from SetUp plus the two accepted inserts make four.
    EXPECT_EQ(Gravadas().size(), 4u);
}

TEST_F(CfgDemonstracoesGrupoTest, AssistenteTemSeisPassosEmOrdem) {
    auto& w = fw::CriarDMComo<TVornDPWizardGrupoEmpHolding>("TVornDPWizardGrupoEmpHolding");
    EXPECT_EQ(w.GetTituloWizard(), "");
    std::vector<std::string> passos;
    // Flattens a step to "class|caption|DP" or "|DM", so one comparison checks the classes,
    // captions, kinds and order together.
    for (const auto& p : w.Passos())
        passos.push_back(p.classe + "|" + p.caption + (p.processo ? "|DP" : "|DM"));
    EXPECT_EQ(passos, (std::vector<std::string>{
                          "TVornDMPlanoGrupoEmpresaCfg|Plano de Contas|DM",
                          "TVornDMRelacaoEmpConsolidadas|Grupo Empresarial|DM",
                          "TVornDPGrupoEmpresaRelacionarPlanoPadrao|Relacionar Plano Padrão|DP",
                          "TVornDPGrupoEmpresaRelacionarPlanoEspecifico|Relacionar Plano Específico|DP",
                          "TVornDPCfgDemonstracoesPlanoGrupoEmp|Configurar Demonstrações|DP",
                          "TVornDMDefPlanoGrupoEmp|Definição de Contas|DM"}));
    EXPECT_EQ(w.IndiceAtivo(), 0u);
    for (const auto& p : w.Passos())
        EXPECT_NE(p.modulo, nullptr) << p.classe;
}

// The work-area entry of every step names the wizard; the wizard's own entry names none.
TEST_F(CfgDemonstracoesGrupoTest, EntradasDosPassosNomeiamOAssistente) {
    // Returns "-" when the class is unknown, generates no actions or has no work-area action, and
    // the action's wizard otherwise, which may be empty. The last check of the test relies on this
    // difference: "" proves that the entry exists and names no wizard.
    const auto wizardDe = [](const std::string& classe) {
        const auto descritor = fw::CopiarClasse(classe);
        std::string wizard = "-";
        if (!descritor || !descritor->gerarPrincAction) return wizard;
        fw::ListaAcoes acoes;
        descritor->gerarPrincAction(acoes, {fw::kModuloPadraoTela});
        for (const auto& a : acoes)
            if (a.categoria.starts_with("00 Áreas de Trabalho")) wizard = a.classeWizard;
        return wizard;
    };
    for (const char* classe :
         {"TVornDMPlanoGrupoEmpresaCfg", "TVornDMRelacaoEmpConsolidadas",
          "TVornDPGrupoEmpresaRelacionarPlanoPadrao", "TVornDPGrupoEmpresaRelacionarPlanoEspecifico",
          "TVornDPCfgDemonstracoesPlanoGrupoEmp", "TVornDMDefPlanoGrupoEmp"})
        EXPECT_EQ(wizardDe(classe), "TVornDPWizardGrupoEmpHolding") << classe;
    EXPECT_EQ(wizardDe("TVornDMValorEliminadoEmpDetentora"), "");
}

} // namespace
} // namespace vorn
