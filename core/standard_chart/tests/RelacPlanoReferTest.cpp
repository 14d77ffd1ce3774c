// Filling the referential links of a whole chart: the grid shows one link per account, a save writes only
// the rows that changed and keeps every other link, the row checks, "replicate to siblings" by the parent
// classification, the unlinked-only listing and the panel checks of both variants.

#include "core/standard_chart/VornDMPlanoPadraoPlanoRefer_U.h"
#include "core/standard_chart/VornDPRelacPlanoReferPlanoEspec_U.h"
#include "core/standard_chart/VornDPRelacPlanoReferPlanoPadrao_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

namespace vorn {
namespace {

using fw::Variant;

// Each test drives a process object over a fresh database through one path: the parameters are
// set, Executar loads the grid, rows are changed in memory, and Gravar carries the changes to the
// link table. Linha and Referencial act on the grid, while Links reads the table itself, so a test
// can tell a pending edit from a saved one. The chart is a small tree: 1.1 holds the analytic
// accounts 1.1.1 and 1.1.2, and 1.2 holds 1.2.1. Account 3 starts with two links to referential
// chart 7 and one to chart 8, account 4 and account 6 with one link each to chart 7.
class RelacPlanoReferTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (1, 'Padrão')");
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Vale Verde Ltda'), (2, 'Sul Forte "
            "S.A.')");
        Sql("INSERT INTO PLANOREFERENCIAL (CODIGOPLANOREFER, DESCRPLANOREFER, MASCCLASSIF) VALUES (7, 'RFB', "
            "'9.9.9'), (8, 'COSIF', '9.9.9')");
        // In chart 7 only code 100 is synthetic (TIPOCONTA 1), which the type checks rely on. Code
        // 200 belongs to chart 8 and serves to show that a save for chart 7 leaves the other
        // chart's links alone.
        Sql("INSERT INTO PLANOREFERCONTAS (CODIGOPLANOREFER, CODIGOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "TIPOCONTA) "
            "VALUES (7, 100, '1', 'Ativo', 1), (7, 101, '1.1', 'Caixa', 2), (7, 102, '1.2', 'Bancos', 2), "
            "(7, 103, '1.3', 'Aplicações', 2), (8, 200, '1', 'Disponível', 2)");
        for (const auto& [conta, tipo, classif] :
             std::vector<std::tuple<int, int, const char*>>{{1, 1, "1"},
                                                            {2, 1, "1.1"},
                                                            {3, 2, "1.1.1"},
                                                            {4, 2, "1.1.2"},
                                                            {5, 1, "1.2"},
                                                            {6, 2, "1.2.1"}})
            Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES "
                "(1, :c, :t, :k, :d)",
                {Variant(conta), Variant(tipo), Variant(classif), Variant(std::string("Conta ") + classif)});
        // Accounts 1, 2 and 5 get no link, so they are the ones the unlinked-only listing has to
        // return.
        Sql("INSERT INTO PLANOPADRAOPLANOREFER (CODIGOPADRAO, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
            "VALUES "
            "(1, 3, 7, 101), (1, 3, 7, 102), (1, 3, 8, 200), (1, 4, 7, 101), (1, 6, 7, 103)");
        // The raw pointer is taken before the move because the session then owns the dialogs. It
        // is used only to script answers and must not be deleted here.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(const std::string& sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Runs the process for standard chart 1 against referential chart 7. The parameters must be
    // set before Executar, which loads the grid from them. Passing "1" restricts the listing to
    // accounts without a link to chart 7.
    TVornDPRelacPlanoReferPlanoPadrao& Processo(const char* somenteSemCfg = "0") {
        auto& p = fw::CriarDMComo<TVornDPRelacPlanoReferPlanoPadrao>("TVornDPRelacPlanoReferPlanoPadrao");
        p.Param("pCodigoPlanoPadrao").SetValue("1");
        p.Param("pCodigoPlanoRefer").SetValue("7");
        p.Param("pListarSomenteSemCfg").SetValue(somenteSemCfg);
        p.Executar();
        return p;
    }

    // Moves the cursor of the one grid dataset and returns that same dataset, so a later call also
    // moves what an earlier reference points at. A failed search is reported but does not stop the
    // test.
    fw::TnClientDataSet& Linha(TVornDPRelacPlanoReferBase& p, int conta) {
        auto& ds = p.Plano();
        EXPECT_TRUE(ds.Locate("ContaCtb", {Variant(conta)}));
        return ds;
    }

    // Sets the referential code of one row and posts it to the grid only; the table changes at
    // Gravar. A null Variant clears the code, which makes the save remove the link that was shown.
    void Referencial(TVornDPRelacPlanoReferBase& p, int conta, const Variant& valor) {
        auto& ds = Linha(p, conta);
        ds.Edit();
        ds.FieldByName("CodigoConta").SetValue(valor);
        ds.Post();
    }

    // "conta:plano.codigo" of every link, sorted.
    std::set<std::string> Links() {
        // A set makes the comparison independent of the order in which the query returns rows. The
        // query has no filter, so links to chart 8 are compared too.
        std::set<std::string> r;
        auto rs =
            con.ExecuteQuery("SELECT CONTACTB, CODIGOPLANOREFER, CODIGOCONTA FROM PLANOPADRAOPLANOREFER");
        for (const auto& l : rs->Linhas())
            r.insert(fmt::format("{}:{}.{}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64()));
        return r;
    }

    // The order of these members matters: the session connects through the database, the scope and
    // the connection reference need the session, and destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(RelacPlanoReferTest, GravarReescreveSoAsLinhasAlteradasEMantemOsOutrosLinks) {
    auto& p = Processo();
    // Six accounts give six rows even though account 3 has three links: links do not multiply the
    // rows.
    EXPECT_EQ(p.Plano().RecordCount(), 6);
    // Of several links to the chart the grid shows the last one.
    EXPECT_EQ(Linha(p, 3).FieldByName("CodigoConta").AsInt64(), 102);
    EXPECT_EQ(Linha(p, 3).FieldByName("Descricao").AsString(), "1.1.1    Conta 1.1.1");
    // Account 4 goes from 101 to 103 and account 6 loses 103. Account 3 is not edited, so its
    // hidden link 101 has to survive beside the shown 102.
    Referencial(p, 4, Variant(103));
    Referencial(p, 6, Variant());
    p.Gravar();
    EXPECT_EQ(Links(), (std::set<std::string>{"3:7.101", "3:7.102", "3:8.200", "4:7.103"}));
    // A save clears the change flag, so the process has nothing pending afterwards.
    EXPECT_FALSE(p.pTeveAlteracao());
    // Reloaded from the database.
    EXPECT_EQ(Linha(p, 4).FieldByName("CodigoConta").AsInt64(), 103);
    EXPECT_TRUE(Linha(p, 6).FieldByName("CodigoConta").IsNull());
}

// The link chosen may be one the account already has besides the one shown: the shown one goes, the chosen
// one stays once.
TEST_F(RelacPlanoReferTest, GravarUmLinkQueAContaJaTemNaoODuplica) {
    auto& p = Processo();
    // Account 3 shows 102 and also owns 101. Choosing 101 removes 102 and finds 101 in place,
    // leaving 101 and the chart 8 link.
    Referencial(p, 3, Variant(101));
    p.Gravar();
    EXPECT_EQ(Links(), (std::set<std::string>{"3:7.101", "3:8.200", "4:7.101", "6:7.103"}));
    EXPECT_EQ(Linha(p, 3).FieldByName("CodigoConta").AsInt64(), 101);
}

// After a save a row shows what a new listing would: the account's last link, which may be another one than
// the link just written.
TEST_F(RelacPlanoReferTest, GravarMostraOUltimoLinkDeCadaConta) {
    // Code 99 is lower than the existing codes, and its classification 1.0 also sorts before 1.1.
    // A link to it is therefore never the last one of an account that has another, even when it
    // was written most recently.
    Sql("INSERT INTO PLANOREFERCONTAS (CODIGOPLANOREFER, CODIGOCONTA, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
        "VALUES (7, 99, '1.0', 'Caixa antigo', 2)");
    Sql("INSERT INTO PLANOPADRAOPLANOREFER (CODIGOPADRAO, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) VALUES "
        "(1, 4, 7, 103)");
    auto& p = Processo();
    EXPECT_EQ(Linha(p, 4).FieldByName("CodigoConta").AsInt64(), 103);
    // Account 4 holds 101 and 103 and shows 103. The save replaces 103 by 99, which leaves 99 and
    // 101, so the row then shows 101 and not the 99 that was typed.
    Referencial(p, 4, Variant(99));
    // Here the typed link is also the last one: 102 is replaced by 103, and of 101 and 103 the row
    // shows 103.
    Referencial(p, 3, Variant(103));
    p.Gravar();
    EXPECT_EQ(Links(),
              (std::set<std::string>{"3:7.101", "3:7.103", "3:8.200", "4:7.99", "4:7.101", "6:7.103"}));
    EXPECT_EQ(p.Plano().RecordCount(), 6);
    EXPECT_EQ(Linha(p, 4).FieldByName("CodigoConta").AsInt64(), 101);
    EXPECT_EQ(Linha(p, 3).FieldByName("CodigoConta").AsInt64(), 103);
    EXPECT_FALSE(p.pTeveAlteracao());
    // A second save without changes writes nothing.
    p.Gravar();
    EXPECT_EQ(Links().size(), 6u);
}

TEST_F(RelacPlanoReferTest, ConferenciaDaLinha) {
    struct Caso {
        int conta;
        int referencial;
        const char* erro; // nullptr: accepted
    };
    // An analytic account refuses the synthetic code 100, while the synthetic account 2 accepts
    // it. Code 999 does not exist in chart 7 and gets its own message.
    const Caso casos[] = {
        {3, 100, "Informe uma conta do tipo analítica!"},
        {2, 100, nullptr},
        {3, 999, "Conta não cadastrada no plano referencial!\r\nPara cadastrar acesse o menu \""}};
    auto& p = Processo();
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} -> {}", c.conta, c.referencial));
        auto& ds = Linha(p, c.conta);
        ds.Edit();
        ds.FieldByName("CodigoConta").SetValue(Variant(c.referencial));
        if (!c.erro) {
            ds.Post();
            continue;
        }
        try {
            ds.Post();
            ADD_FAILURE() << "aceita";
        } catch (const fw::EnField& e) {
            // The error names CodigoPlanoRefer although the value was typed into CodigoConta.
            EXPECT_EQ(e.Campo(), "CodigoPlanoRefer");
            // Only the start of the text is compared: rfind with position 0 matches at the
            // beginning or not at all. This leaves the menu path at the end of the message out of
            // the test.
            EXPECT_EQ(std::string(e.what()).rfind(c.erro, 0), 0u) << e.what();
        }
        // A refused post leaves the row out of edit mode, so the loop can move to the next account
        // without a Cancel.
        EXPECT_FALSE(ds.EmEdicao());
    }
    // The flag comes from the accepted case, where account 2 went from no link to 100.
    EXPECT_TRUE(p.pTeveAlteracao());
}

TEST_F(RelacPlanoReferTest, ReplicarParaIrmasUsaOPaiDaClassificacao) {
    auto& p = Processo();
    Referencial(p, 3, Variant(101));
    // The replication takes its value from the current row, so the cursor is put on account 3
    // first.
    Linha(p, 3);
    // The answer has to be queued before the call, since the process asks while it runs. The key
    // joins the class name and the question's name.
    dialogos->Responder("TVornDPRelacPlanoReferPlanoPadrao.ReplicarContasIrmas", 0);
    p.ReplicarParaContasIrmas();
    // Replicating visits other rows but brings the cursor back to the source account.
    EXPECT_EQ(p.Plano().FieldByName("ContaCtb").AsInt64(), 3);
    EXPECT_EQ(Linha(p, 4).FieldByName("CodigoConta").AsInt64(), 101);
    // 1.2.1 ends like 1.1.1 but has another parent.
    EXPECT_EQ(Linha(p, 6).FieldByName("CodigoConta").AsInt64(), 103);
}

TEST_F(RelacPlanoReferTest, SomenteSemConfiguracaoListaAsContasSemLinkAoPlanoEscolhido) {
    // Accounts 3, 4 and 6 have links to chart 7 and drop out, which leaves the three synthetic
    // accounts.
    auto& p = Processo("1");
    std::set<std::int64_t> contas;
    auto& ds = p.Plano();
    for (ds.First(); !ds.Eof(); ds.Next())
        contas.insert(ds.FieldByName("ContaCtb").AsInt64());
    EXPECT_EQ(contas, (std::set<std::int64_t>{1, 2, 5}));
    Referencial(p, 5, Variant(100));
    p.Gravar();
    EXPECT_TRUE(Links().count("5:7.100"));
    // Five links existed and the save added one, so saving a filtered grid does not touch accounts
    // that are not listed.
    EXPECT_EQ(Links().size(), 6u);
}

TEST_F(RelacPlanoReferTest, ConferenciaDoPainel) {
    // Company 2 is configured for chart 8 only and company 1 for none, which separates "nothing
    // configured" from "this chart is not configured".
    Sql("INSERT INTO CFGEMPRESACTBPLREFER (CODIGOEMPRESA, CODIGOPLANOREFER) VALUES (2, 8)");
    struct Caso {
        const char* classe;
        std::vector<std::pair<const char*, const char*>> valores;
        const char* item;
        const char* inicio;
    };
    // The first two cases fail on a chart code that does not exist, 9 and 0. The last two ask for
    // chart 7, which does exist, so the refusal comes from the company's configuration.
    const Caso casos[] = {
        {"TVornDPRelacPlanoReferPlanoPadrao",
         {{"pCodigoPlanoPadrao", "1"}, {"pCodigoPlanoRefer", "9"}},
         "pCodigoPlanoRefer",
         "Valor inválido para Plano Referencial"},
        {"TVornDPRelacPlanoReferPlanoPadrao",
         {{"pCodigoPlanoPadrao", "0"}, {"pCodigoPlanoRefer", "7"}},
         "pCodigoPlanoPadrao",
         "Valor inválido para Plano Padrão!"},
        {"TVornDPRelacPlanoReferPlanoEspec",
         {{"pCodigoEmpresa", "1"}, {"pCodigoPlanoRefer", "7"}},
         "pCodigoEmpresa",
         "Não existe Plano referencial configurado para esta empresa!\r\nPara configurar acesse o menu \""},
        {"TVornDPRelacPlanoReferPlanoEspec",
         {{"pCodigoEmpresa", "2"}, {"pCodigoPlanoRefer", "7"}},
         "pCodigoPlanoRefer",
         "Plano referencial não configurado para esta empresa!\r\nPara configurar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {}", c.classe, c.item));
        // Both variants are created by class name and handled through their base, so one loop
        // covers the two sets of parameters.
        auto& p = fw::CriarDMComo<TVornDPRelacPlanoReferBase>(c.classe);
        for (const auto& [alias, valor] : c.valores)
            p.Param(alias).SetValue(valor);
        p.Param("pListarSomenteSemCfg").SetValue("0");
        try {
            p.Executar();
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
            EXPECT_EQ(std::string(e.what()).rfind(c.inicio, 0), 0u) << e.what();
        }
        // The cases use the same two classes in turn; destroying the instance keeps one case's
        // parameters away from the next.
        fw::InstanciasAtuais().DestruirDM(c.classe);
    }
}

TEST_F(RelacPlanoReferTest, CadastroDeLinkAceitaSoContaReferencialAnalitica) {
    auto& dm = fw::CriarDMComo<TVornDMPlanoPadraoPlanoRefer>("TVornDMPlanoPadraoPlanoRefer");
    dm.Abrir();
    auto& ds = dm.CDS();
    // Code 100 is synthetic and 999 does not exist, so both are refused on post; 103 is analytic
    // and passes.
    for (const auto& [codigo, aceita] :
         std::vector<std::pair<int, bool>>{{100, false}, {999, false}, {103, true}}) {
        SCOPED_TRACE(codigo);
        ds.Append();
        ds.FieldByName("CODIGOPADRAO").SetValue(Variant(1));
        ds.FieldByName("CONTACTB").SetValue(Variant(4));
        ds.FieldByName("CODIGOPLANOREFER").SetValue(Variant(7));
        ds.FieldByName("CODIGOCONTA").SetValue(Variant(codigo));
        if (aceita) {
            ds.Post();
        } else {
            EXPECT_THROW(ds.Post(), fw::EnField);
            // The refused row is still pending and has to be dropped before the next Append and
            // before Salvar.
            ds.Cancel();
        }
    }
    dm.Salvar();
    EXPECT_TRUE(Links().count("4:7.103"));
}

} // namespace
} // namespace vorn
