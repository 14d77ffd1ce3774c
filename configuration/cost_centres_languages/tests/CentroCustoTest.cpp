// The cost-centre configuration and register screens over a real database: the mask rules, the
// classification checker's refusals, one configuration per company and the delete guard.

#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "configuration/cost_centres_languages/VornDMCentroCusto_U.h"
#include "configuration/cost_centres_languages/VornDMCfgCentroCusto_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/db/Esquema.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace vorn {
namespace {

using fw::Variant;

using fw::teste::EsperarErroCampo;

// Gives each test its own database, session and scripted dialogs. Company 1 uses cost centres,
// company 2 does not, and company 3 uses them but is never given masks, so each refusal has a
// company that provokes it.
class CentroCustoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1'), (2, '0'), "
            "(3, '1')");
        // The session takes ownership of the dialogs; the plain pointer is kept beforehand so that
        // tests can still script answers.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    // The company is selected before the screen is created and opened, and also names the
    // instance, so screens of different companies are kept apart. The caller gets a reference and
    // does not own the screen. A class name that does not match T makes the cast throw.
    template <class T> T& Tela(const char* classe, int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        auto& dm = dynamic_cast<T&>(fw::CriarDM(classe, nullptr, std::to_string(empresa)));
        dm.Abrir();
        return dm;
    }

    // Stores a configuration directly in the table, without the screen's checks. All nine groups
    // share one mask: the name :m is repeated in the SQL but bound once. Natures alternate, so
    // group 1 gets 1, group 2 gets -1 and group 9 gets 1.
    void Configurar(int empresa, const std::string& mascara) {
        std::string colunas = "CODIGOEMPRESA", valores = ":e";
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
            valores += fmt::format(", :m, {}", n % 2 == 1 ? 1 : -1);
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores),
                          {Variant(empresa), Variant(mascara)});
    }

    // The order matters: the session connects to the database, and the scope and the connection
    // reference depend on the session. Destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(CentroCustoTest, ConfiguracaoPropoeMascaraENaturezasEValidaMascaras) {
    auto& dm = Tela<TVornDMCfgCentroCusto>("TVornDMCfgCentroCusto", 1);
    auto& ds = dm.CDS();
    ds.Insert();
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    ds.FieldByName("MASCGRUPO1").SetValue(Variant("9.99.999"));
    // Only group 1 was typed; the other eight masks and all the natures must have been proposed by
    // the screen.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ds.FieldByName(fmt::format("MASCGRUPO{}", n)).AsString(), "9.99.999");
        EXPECT_EQ(ds.FieldByName(fmt::format("NATURGRUPO{}", n)).AsInteger(), n % 2 == 1 ? 1 : -1);
    }
    struct Caso {
        const char* campo;
        const char* mascara;
        std::string mensagem;
    };
    // "99.99" starts with two digits and "9" has no point after its digit, so both break the
    // first-digit rule. "9.9..9" starts correctly but has an empty level, which is the format
    // error.
    const Caso casos[] = {
        {"MASCGRUPO3", "99.99", fmt::format(fmt::runtime(fw::msg::VornSValidarPrimDigClassificacao), 3)},
        {"MASCGRUPO5", "9", fmt::format(fmt::runtime(fw::msg::VornSValidarPrimDigClassificacao), 5)},
        {"MASCGRUPO9", "9.9..9", fmt::format(fmt::runtime(fw::msg::VornSFormatoMascGrupoInvalido), 9)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mascara);
        ds.FieldByName(c.campo).SetValue(Variant(c.mascara));
        EsperarErroCampo([&] { ds.Post(); }, c.campo, c.mensagem);
        // The refused row stays open for editing, so the valid mask is put back; otherwise the
        // next case could fail on this field instead of its own.
        ds.FieldByName(c.campo).SetValue(Variant("9.99.999"));
    }
    ds.Post();
    dm.Salvar();
    // Group 7 was never typed, so reading it back shows that proposed masks are saved too.
    EXPECT_EQ(con.ExecuteQuery("SELECT MASCGRUPO7 FROM CFGCENTROCUSTO WHERE CODIGOEMPRESA = 1")
                  ->Valor(0, 0)
                  .AsString(),
              "9.99.999");
    // One row per company: a second one is refused.
    ds.Insert();
    ds.FieldByName("MASCGRUPO1").SetValue(Variant("9.9"));
    // Both steps are inside the check because the test does not fix which of them refuses the
    // duplicate.
    EXPECT_ANY_THROW({
        ds.Post();
        dm.Salvar();
    });
}

// Two different causes are told apart by message and field: a company that does not use cost
// centres, on either screen, and one that uses them but has no masks.
TEST_F(CentroCustoTest, EmpresaSemCentroCustoOuSemMascarasRecusa) {
    auto& cfg = Tela<TVornDMCfgCentroCusto>("TVornDMCfgCentroCusto", 2);
    cfg.CDS().Insert();
    cfg.CDS().FieldByName("MASCGRUPO1").SetValue(Variant("9.9"));
    EsperarErroCampo([&] { cfg.CDS().Post(); }, "MASCGRUPO1", msg::VornSEmpresaNaoUsaCentroCusto);

    auto& sem = Tela<TVornDMCentroCusto>("TVornDMCentroCusto", 2);
    sem.CDS().Insert();
    // The row is filled in completely so that the refusal comes from the company and not from a
    // blank field.
    sem.CDS().FieldByName("TIPOCENTROCUSTO").SetValue(Variant(1));
    sem.CDS().FieldByName("CLASSIFCENTROCUSTO").SetValue(Variant("1"));
    sem.CDS().FieldByName("DESCRCENTROCUSTO").SetValue(Variant("Adm"));
    EsperarErroCampo([&] { sem.CDS().Post(); }, "CODIGOCENTROCUSTO", msg::VornSEmpresaNaoUsaCentroCusto);

    // Company 3 passes the check that stopped company 2 and fails on the next one, so the error
    // moves from the code to the classification.
    auto& semMascara = Tela<TVornDMCentroCusto>("TVornDMCentroCusto", 3);
    semMascara.CDS().Insert();
    semMascara.CDS().FieldByName("TIPOCENTROCUSTO").SetValue(Variant(1));
    semMascara.CDS().FieldByName("CLASSIFCENTROCUSTO").SetValue(Variant("1"));
    semMascara.CDS().FieldByName("DESCRCENTROCUSTO").SetValue(Variant("Adm"));
    EsperarErroCampo([&] { semMascara.CDS().Post(); }, "CLASSIFCENTROCUSTO",
                     msg::VornSFaltaConfigCentroCusto);
}

TEST_F(CentroCustoTest, ClassificacaoFormatadaChecadaEExclusaoComSubordinadosRecusada) {
    Configurar(1, "9.99.999");
    auto& dm = Tela<TVornDMCentroCusto>("TVornDMCentroCusto", 1);
    auto& ds = dm.CDS();
    // Typing follows the group's mask; a text starting with no digit takes group 1's.
    EXPECT_EQ(dm.ClassifContaDoKeyUp(U'2', "1.012"),
              fw::ControlarDigitoClassificacao(U'2', "1.012", "9.99.999"));
    // Groups are numbered from 1, so 0 has no mask and gives an empty text.
    EXPECT_EQ(dm.GetMask(0), "");
    EXPECT_EQ(dm.GetMask(4), "9.99.999");

    // The classification goes in through SetText, as typed text, so that it is formatted by the
    // mask; the other fields are set by value.
    const auto inserir = [&](int tipo, const std::string& classif) {
        ds.Insert();
        ds.FieldByName("TIPOCENTROCUSTO").SetValue(Variant(tipo));
        ds.FieldByName("CLASSIFCENTROCUSTO").SetText(classif);
        ds.FieldByName("DESCRCENTROCUSTO").SetValue(Variant("Centro " + classif));
        ds.Post();
    };
    // Inserted from the top down, since a cost centre needs its title one level above. Under the
    // mask 9.99.999 the typed "101" becomes "1.01", and that title then allows "1.01.001".
    inserir(1, "1");
    inserir(1, "101");
    EXPECT_EQ(ds.FieldByName("CLASSIFCENTROCUSTO").AsString(), "1.01");
    inserir(2, "1.01.001");
    struct Caso {
        int tipo;
        const char* classif;
        const char* mensagem;
    };
    // One level with type 2 is refused because the first level must be a title, type 1. "1.01.001"
    // was inserted above, and "1.02.001" has no "1.02" to hang from.
    const Caso casos[] = {
        {2, "2", "Centros de custo c/ 1 nível devem ser Título!"},
        {2, "1.01.001", "Centro de custo existente!"},
        {2, "1.02.001", "Falta centro de custo título no nível anterior!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classif);
        ds.Insert();
        ds.FieldByName("TIPOCENTROCUSTO").SetValue(Variant(c.tipo));
        ds.FieldByName("CLASSIFCENTROCUSTO").SetText(c.classif);
        ds.FieldByName("DESCRCENTROCUSTO").SetValue(Variant("X"));
        EsperarErroCampo([&] { ds.Post(); }, "CLASSIFCENTROCUSTO", c.mensagem);
        // Drops the refused row, so the next case starts from a new one and the save below writes
        // only the three accepted cost centres.
        ds.Cancel();
    }
    dm.Salvar();
    EXPECT_EQ(
        con.ExecuteQuery("SELECT COUNT(*) FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1")->Valor(0, 0).AsInt(), 3);

    // The answer is scripted before the delete, since the confirmation is asked while Delete runs.
    dialogos->Responder("TVornDMCentroCusto.ConfirmarExclusao", 0);
    ASSERT_TRUE(ds.Locate("CLASSIFCENTROCUSTO", {Variant("1.01")}));
    EsperarErroCampo([&] { ds.Delete(); }, "CLASSIFCENTROCUSTO", "Centro de custo com subordinados!");
    // Nor one that accounts are distributed over.
    ASSERT_TRUE(ds.Locate("CLASSIFCENTROCUSTO", {Variant("1.01.001")}));
    // The account and its distribution are written straight to the database, so the screen can
    // only learn of them by consulting it. The cost centre's code comes from the row just located.
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
                      "VALUES (1, 10, '1.1.01', 2, 'Caixa')");
    con.ExecuteDirect("INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
                      "VALUES (1, 10, :pCodigo, 100)",
                      {ds.FieldByName("CODIGOCENTROCUSTO").Value()});
    dialogos->Responder("TVornDMCentroCusto.ConfirmarExclusao", 0);
    EsperarErroCampo([&] { ds.Delete(); }, "CLASSIFCENTROCUSTO",
                     "Não é possível excluir o centro de custo: há contas rateadas nele!");

    // The bare group digit locks the group's mask in the configuration.
    auto& cfg = Tela<TVornDMCfgCentroCusto>("TVornDMCfgCentroCusto", 1);
    // The cost centres saved above all begin with 1 and both deletes were refused, so group 1 is
    // the only one listed.
    EXPECT_EQ(cfg.PegarJsonConfigExtra()["grupos"], "1");
}

// The demonstration plan loads into the register's checker without a conflict and turns cost centres on.
// A delete refused when the save applies it leaves the checker knowing the cost centre: its classification
// is still taken.
TEST_F(CentroCustoTest, ExclusaoRecusadaAoSalvarNaoTiraOCentroDoChecador) {
    Configurar(1, "9.99.999");
    auto& dm = Tela<TVornDMCentroCusto>("TVornDMCentroCusto", 1);
    auto& ds = dm.CDS();
    for (const auto& [tipo, classif] : {std::pair{1, "1"}, std::pair{2, "1.01"}}) {
        ds.Insert();
        ds.FieldByName("TIPOCENTROCUSTO").SetValue(Variant(tipo));
        ds.FieldByName("CLASSIFCENTROCUSTO").SetText(classif);
        ds.FieldByName("DESCRCENTROCUSTO").SetValue(Variant("Centro"));
        ds.Post();
    }
    // Saved first, so that the delete below concerns a stored row and not one still pending.
    dm.Salvar();
    ASSERT_TRUE(ds.Locate("CLASSIFCENTROCUSTO", {Variant("1.01")}));
    // Read before the delete, because afterwards the current row is no longer this cost centre.
    const auto centro = ds.FieldByName("CODIGOCENTROCUSTO").Value();
    dialogos->Responder("TVornDMCentroCusto.ConfirmarExclusao", 0);
    // Accepted for now, as no account is distributed over it yet; the row leaves the dataset but
    // stays in the table until the save.
    ds.Delete();
    // Another user distributes an account over it before this save.
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
                      "VALUES (1, 10, '1.1.01', 2, 'Caixa')");
    con.ExecuteDirect("INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
                      "VALUES (1, 10, :pCodigo, 100)",
                      {centro});
    // The save must check again instead of relying on the answer given at the delete. The count of
    // 2 shows that nothing was removed.
    EXPECT_THROW(dm.Salvar(), fw::EnField);
    EXPECT_EQ(
        con.ExecuteQuery("SELECT COUNT(*) FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1")->Valor(0, 0).AsInt(), 2);
    // Discards the pending delete. Had the checker forgotten "1.01", the insert that follows would
    // be accepted and duplicate a classification still in the table.
    ds.CancelUpdates();
    ds.Insert();
    ds.FieldByName("TIPOCENTROCUSTO").SetValue(Variant(2));
    ds.FieldByName("CLASSIFCENTROCUSTO").SetText("1.01");
    ds.FieldByName("DESCRCENTROCUSTO").SetValue(Variant("Outro"));
    EsperarErroCampo([&] { ds.Post(); }, "CLASSIFCENTROCUSTO", "Centro de custo existente!");
    ds.Cancel();
}

// A screen closed inside an outer transaction, after its delete was saved and before the commit: the commit
// keeps the delete and runs nothing on the closed screen.
TEST_F(CentroCustoTest, TelaFechadaAntesDoCommitExterno) {
    Configurar(1, "9.99.999");
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    // Created as an object the test owns, unlike the screens from Tela, so that it can be
    // destroyed halfway.
    auto tela = fw::CriarDMNovo("TVornDMCentroCusto");
    auto& dm = dynamic_cast<TVornDMCentroCusto&>(*tela);
    dm.Abrir();
    auto& ds = dm.CDS();
    ds.Insert();
    ds.FieldByName("TIPOCENTROCUSTO").SetValue(Variant(1));
    ds.FieldByName("CLASSIFCENTROCUSTO").SetText("1");
    ds.FieldByName("DESCRCENTROCUSTO").SetValue(Variant("Centro"));
    ds.Post();
    dm.Salvar();

    // With this transaction open, the screen's save does not commit by itself, which leaves a gap
    // between save and commit in which to close the screen.
    con.StartTransaction();
    dialogos->Responder("TVornDMCentroCusto.ConfirmarExclusao", 0);
    ds.Delete();
    dm.Salvar();
    // Destroyed before the commit on purpose: work the screen had left for commit time would now
    // run on a dead object.
    fw::DestruirDMDefinitivo(tela);
    con.Commit();
    EXPECT_EQ(
        con.ExecuteQuery("SELECT COUNT(*) FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1")->Valor(0, 0).AsInt(), 0);
}

TEST_F(CentroCustoTest, DemonstracaoDaEmpresa2) {
    // The demonstration is found by its registered name and runs before the screen opens, so the
    // screen loads its data. If no name matched, nothing would be filled and the checks below
    // would fail.
    for (const auto& demo : fw::DemosRegistradas())
        if (demo.nome == "Centros de custo") demo.preencher(con, fw::OpcoesDemo{}, std::cout);
    auto& dm = Tela<TVornDMCentroCusto>("TVornDMCentroCusto", 2);
    // SetUp stored company 2 as not using cost centres, so a true answer here means the
    // demonstration switched them on.
    EXPECT_TRUE(dm.UsaCentroCusto());
    EXPECT_EQ(dm.GetMask(3), "9.99.999");
    EXPECT_EQ(dm.CDS().RecordCount(), 31);
    // A separate checker, configured before it loads, reads the same table without the screen.
    // Accepting "3.02.004" shows that the number is free and its parent level exists; refusing to
    // delete "3.02" follows the rule on subordinates.
    fw::TnClassification checker;
    checker.SetCampoClassificacao("CLASSIFCENTROCUSTO");
    checker.SetCampoTipo("TIPOCENTROCUSTO");
    checker.SetCamposChaveEstrangeira({"CODIGOEMPRESA"});
    checker.SetTabela("CENTROCUSTO");
    checker.Carregar(con, {Variant(2)});
    EXPECT_NO_THROW(checker.CheckInsert("3.02.004", true, {Variant(2)}));
    EXPECT_ANY_THROW(checker.CheckDelete("3.02", {Variant(2)}));
}

} // namespace
} // namespace vorn
