// The company chart configuration screen over a real database: its checks, the confirmations of changed
// statement plans on the desktop and on the web, and what a saved change does to the company's accounts
// and to the kept DRE links, all in the screen's saving transaction.

#include "company_chart/VornDMCfgPlanoEspec_U.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

// These codes are repeated as literals in the SQL of the fixture and the tests, so changing one
// here means changing it there too.
constexpr int kSemPadrao = 1; // keeps its own chart
constexpr int kComPadrao = 2; // follows standard chart 1
constexpr int kPlanoA = 10;
constexpr int kPlanoB = 20;

using fw::teste::EsperarErroCampo;

// Gives each test its own database, session and scripted dialogs. Both companies get the same
// configuration and accounts and differ in whether they follow a standard chart, so a test can
// change one and check that the other stayed as it was.
class CfgPlanoEspecTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two person groups with separate code ranges. The configurations start on group 1; group
        // 2 exists so that a test has something to change to.
        con.ExecuteDirect(
            "INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Padrão', 100000, 199999, 200000, 299999), "
            "(2, 'Outro', 300000, 399999, 400000, 499999)");
        // The NULL is what makes company 1 keep its own chart; the 1 ties company 2 to the
        // standard chart inserted below.
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, NULL), (2, 1)");
        // The statement plans the configurations name: DREs A and B, DOAR 30.
        con.ExecuteDirect(
            "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, TIPODEMONSTRACAO) VALUES (10, 'DRE A', 1), "
            "(20, 'DRE B', 1), (30, 'DOAR', 2)");
        // The standard chart names DRE 10 and leaves its other statement plans NULL, so any DLPA
        // plan company 2 picks differs from it.
        con.ExecuteDirect("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, "
                          "CODIGOGRUPESSOA, CODIGODRE) VALUES (1, 'Padrão', 1, 99999, 1, 10)");
        con.ExecuteDirect(
            "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "CODIGODRE) VALUES (1, 1, 1, '1', 'Ativo', 10)");
        for (int empresa : {kSemPadrao, kComPadrao}) {
            // The two helpers splice 27 column names and 27 literals (nine groups of three) into
            // the text, so their order must agree; the company and the DRE plan are bound as
            // parameters.
            con.ExecuteDirect(
                fmt::format("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, {}, CODIGOGRUPESSOA, CODIGODRE, "
                            "CODIGODOAR) VALUES (:e, {}, 1, :dre, 30)",
                            ColunasGrupos(), ValoresGrupos()),
                {Variant(empresa), Variant(kPlanoA)});
            // Three accounts linked to lines of plan A and of DOAR 30.
            for (int conta = 1; conta <= 3; ++conta)
                con.ExecuteDirect(
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, "
                    "CODIGODRE, CONTADRE, CODIGODOAR, CONTADOAR) VALUES (:e, :c, :cl, 'Conta', 2, :dre, :l, "
                    "30, :l)",
                    {Variant(empresa), Variant(conta), Variant(fmt::format("1.1.{}", conta)),
                     Variant(kPlanoA), Variant(100 + conta)});
        }
        // The raw pointer is taken before the session becomes the owner, so tests can script
        // answers and read what was shown. It is valid for as long as the session keeps this
        // object.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    // Mask, nature and type for each group in turn: "MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1,
    // MASCGRUPO2, ...". The separator is left out before group 1.
    static std::string ColunasGrupos() {
        std::string c;
        for (int n = 1; n <= 9; ++n)
            c += fmt::format("{}MASCGRUPO{n}, NATURGRUPO{n}, TIPOGRUPO{n}", n == 1 ? "" : ", ",
                             fmt::arg("n", n));
        return c;
    }
    // Values in the column order of ColunasGrupos: group 1 gives '9.9.99', 1, 1; group 2 gives
    // '9.9.99', -1, 2; group 3 gives '9.9.99', 1, 3. Odd groups have nature 1 and even ones -1,
    // and type 1 appears once because the screen refuses a second group of that type.
    static std::string ValoresGrupos() {
        std::string v;
        for (int n = 1; n <= 9; ++n)
            v += fmt::format("{}'9.9.99', {}, {}", n == 1 ? "" : ", ", n % 2 == 1 ? 1 : -1,
                             n == 1   ? 1
                             : n == 2 ? 2
                                      : 3);
        return v;
    }

    // The company is selected before the screen is created and opened, since the selection decides
    // which configuration row it loads. The reference cast throws if the registry returns another
    // class.
    TVornDMCfgPlanoEspec& Tela(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        auto& dm = dynamic_cast<TVornDMCfgPlanoEspec&>(
            fw::CriarDM("TVornDMCfgPlanoEspec", nullptr, std::to_string(empresa)));
        dm.Abrir();
        return dm;
    }

    // Turns each row into one string, columns separated by a space and NULL written as "-", so
    // account 2 on plan 20 without a line reads "2 20 -". Row order is that of the query, so
    // queries giving several rows need an ORDER BY.
    Linhas NoBanco(std::string_view sql, const std::vector<Variant>& valores = {}) {
        Linhas r;
        auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t j = 0; j < rs->QtdColunas(); ++j)
                linha += (j ? " " : "") +
                         (rs->Valor(i, j).IsNull() ? std::string("-") : rs->Valor(i, j).AsString());
            r.push_back(linha);
        }
        return r;
    }

    // The links in force on the accounts, as "account plan line": "1 10 101".
    Linhas LigacoesDRE(int empresa) {
        return NoBanco(
            "SELECT CONTACTB, CODIGODRE, CONTADRE FROM PLANOESPEC WHERE CODIGOEMPRESA = :e ORDER BY CONTACTB",
            {Variant(empresa)});
    }
    Linhas Guardadas(int empresa) {
        return NoBanco(
            "SELECT CODIGODRE, CONTACTB, CONTADRE FROM PLANOESPECPLANODRE WHERE CODIGOEMPRESA = :e "
            "ORDER BY CODIGODRE, CONTACTB",
            {Variant(empresa)});
    }

    // Declaration order matters: the session connects to the database, and the scope and the
    // connection reference need the session. Destruction runs backwards, so the database goes
    // last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// Company 3 has no configuration row, so this goes through the insert path.
TEST_F(CfgPlanoEspecTest, NovaConfiguracaoPropoeGruposEValidaMascarasTiposEDemonstracoes) {
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (3)");
    auto& dm = Tela(3);
    auto& ds = dm.CDS();
    ds.Insert();
    ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(3));
    ds.FieldByName("CODIGOGRUPESSOA").SetValue(Variant(1));
    EXPECT_FALSE(ds.FieldByName("MASCGRUPO1").ReadOnly());
    // Read-only while inserting; ClassificacoesSaoContasAnaliticasDaEmpresa finds the same field
    // editable when a saved configuration is edited.
    EXPECT_TRUE(ds.FieldByName("CLASSIFCLIENTE").ReadOnly());
    // Typing the first group's mask fills the other eight masks and proposes nature and type for
    // all nine groups.
    ds.FieldByName("MASCGRUPO1").SetValue(Variant("9.9.9.99"));
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ds.FieldByName(fmt::format("MASCGRUPO{}", n)).AsString(), "9.9.9.99");
        EXPECT_EQ(ds.FieldByName(fmt::format("NATURGRUPO{}", n)).AsInteger(), n % 2 == 1 ? 1 : -1);
        EXPECT_EQ(ds.FieldByName(fmt::format("TIPOGRUPO{}", n)).AsInteger(), n == 1 ? 1 : n == 2 ? 2 : 3);
    }

    struct Caso {
        std::vector<std::pair<const char*, Variant>> valores;
        std::string campo;
        std::string mensagem;
    };
    const std::string ativo = "Existe mais de um grupo cujo tipo foi definido com Ativo! Verifique...";
    // Each case lists the values to set, then the field and message expected. "99.9" fails for a
    // first level of two digits, "9" for having a single level, "9.9..9" for an empty level. In
    // the type case groups 5 and 6 are both type 1, yet the error is reported on TIPOGRUPO1. The
    // last two give two statements the same plan code.
    const Caso casos[] = {
        {{{"MASCGRUPO3", Variant("99.9")}},
         "MASCGRUPO3",
         fmt::format(fmt::runtime(fw::msg::VornSValidarPrimDigClassificacao), 3)},
        {{{"MASCGRUPO5", Variant("9")}},
         "MASCGRUPO5",
         fmt::format(fmt::runtime(fw::msg::VornSValidarPrimDigClassificacao), 5)},
        {{{"MASCGRUPO9", Variant("9.9..9")}},
         "MASCGRUPO9",
         fmt::format(fmt::runtime(fw::msg::VornSFormatoMascGrupoInvalido), 9)},
        {{{"TIPOGRUPO1", Variant(3)}, {"TIPOGRUPO5", Variant(1)}, {"TIPOGRUPO6", Variant(1)}},
         "TIPOGRUPO1",
         ativo},
        {{{"CODIGODRE", Variant(kPlanoA)}, {"CODIGODVA", Variant(kPlanoA)}},
         "CODIGODVA",
         std::string(fw::msg::VornSRelacDemonstContabDiferente)},
        {{{"CODIGODRA", Variant(7)}, {"CODIGODVA", Variant(7)}},
         "CODIGODVA",
         std::string(fw::msg::VornSRelacDemonstContabDiferente)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // The old values are put back after each refusal, so every case starts from the valid
        // proposal and the final Post can succeed.
        std::vector<std::pair<std::string, Variant>> antes;
        for (const auto& [campo, valor] : c.valores) {
            antes.emplace_back(campo, ds.FieldByName(campo).Value());
            ds.FieldByName(campo).SetValue(valor);
        }
        EsperarErroCampo([&] { ds.Post(); }, c.campo, c.mensagem);
        for (const auto& [campo, valor] : antes)
            ds.FieldByName(campo).SetValue(valor);
    }
    // Two empty statement codes are no pair; an insert asks nothing and changes no account.
    ds.Post();
    dm.Salvar();
    EXPECT_TRUE(dialogos->Feitas().empty());
    // Group 7's mask was never typed, so finding it in the table proves that the proposal itself
    // was saved.
    EXPECT_EQ(NoBanco("SELECT MASCGRUPO7 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 3"), Linhas{"9.9.9.99"});
}

TEST_F(CfgPlanoEspecTest, EmpresaComPlanoPadraoSoMudaDemonstracoes) {
    auto& dm = Tela(kComPadrao);
    auto& ds = dm.CDS();
    EXPECT_TRUE(dm.UsaPlanoPadrao());
    EXPECT_EQ(dm.CodigoPadrao(), 1);
    ds.Edit();
    EXPECT_TRUE(ds.FieldByName("MASCGRUPO1").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("NATURGRUPO1").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("CODIGOGRUPESSOA").ReadOnly());
    // Writes past the read-only flag, so the refusal has to come from Post and not from the field.
    fw::GravarAutomatico(ds.FieldByName("CODIGOGRUPESSOA"), Variant(2)); // as an import would
    try {
        ds.Post();
        ADD_FAILURE() << "gravou sem mudar demonstração";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), std::string(fw::msg::VornSEmpresaUsaPlanoPadrao));
    }
    // Drops the forced person group; otherwise the next edit would still carry it.
    ds.Cancel();

    // A new DLPA plan is accepted; the standard chart uses another (none), which the user is told.
    ds.Edit();
    ds.FieldByName("CODIGODLPA").SetValue(Variant(40));
    // Answers are scripted before Post, which is where the question is asked. 0 accepts and 1 is
    // "Não".
    dialogos->Responder("TVornDMCfgPlanoEspec.LimparDLPA", 0);
    ds.Post();
    dm.Salvar();
    // DISTINCT folds the three accounts into one row: all moved to plan 40 and lost their line.
    EXPECT_EQ(NoBanco("SELECT DISTINCT CODIGODLPA, CONTADLPA FROM PLANOESPEC WHERE CODIGOEMPRESA = 2"),
              Linhas{"40 -"});
    const auto& mostradas = dialogos->Mostradas();
    EXPECT_NE(std::find(mostradas.begin(), mostradas.end(),
                        "Esta empresa passará a usar DLPA diferente do plano padrão."),
              mostradas.end());
}

TEST_F(CfgPlanoEspecTest, TrocaDeDREGuardaLigacoesDoPlanoAnteriorERestauraAsDoNovo) {
    // Links to plan B kept from an earlier time the company used it, for accounts 1 and 3.
    con.ExecuteDirect("INSERT INTO PLANOESPECPLANODRE (CODIGOEMPRESA, CONTACTB, CODIGODRE, CONTADRE) VALUES "
                      "(1, 1, 20, 201), (1, 3, 20, 203)");
    for (const bool restaurar : {true, false}) {
        SCOPED_TRACE(restaurar);
        con.ExecuteDirect("UPDATE CFGPLANOESPEC SET CODIGODRE = 10 WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect(
            "UPDATE PLANOESPEC SET CODIGODRE = 10, CONTADRE = 100 + CONTACTB WHERE CODIGOEMPRESA = 1");
        auto& dm = Tela(kSemPadrao);
        dm.Refresh();
        auto& ds = dm.CDS();
        ds.Edit();
        ds.FieldByName("CODIGODRE").SetValue(Variant(kPlanoB));
        dialogos->Responder("TVornDMCfgPlanoEspec.LimparDRE", 0);
        dialogos->Responder("TVornDMCfgPlanoEspec.Restaurar", restaurar ? 0 : 1);
        ds.Post();
        // The answer given during Post is held by the screen until Salvar applies it.
        EXPECT_EQ(dm.RecuperarRelacionamentoDRE(), restaurar);
        dm.Salvar();
        // The same in both passes: plan A's links are stored on leaving it, without duplicates the
        // second time, and plan B's stay stored even when not restored. Account 2 had no kept link
        // to B, so it moves to plan 20 with no line.
        EXPECT_EQ(Guardadas(kSemPadrao),
                  (Linhas{"10 1 101", "10 2 102", "10 3 103", "20 1 201", "20 3 203"}));
        if (restaurar)
            EXPECT_EQ(LigacoesDRE(kSemPadrao), (Linhas{"1 20 201", "2 20 -", "3 20 203"}));
        else
            EXPECT_EQ(LigacoesDRE(kSemPadrao), (Linhas{"1 20 -", "2 20 -", "3 20 -"}));
    }
    // The other company is untouched.
    EXPECT_EQ(LigacoesDRE(kComPadrao), (Linhas{"1 10 101", "2 10 102", "3 10 103"}));
}

TEST_F(CfgPlanoEspecTest, LimparDOARTiraPlanoELinhaDeTodasAsContas) {
    auto& dm = Tela(kSemPadrao);
    auto& ds = dm.CDS();
    ds.Edit();
    ds.FieldByName("CODIGODOAR").SetValue(Variant());
    dialogos->Responder("TVornDMCfgPlanoEspec.LimparDOAR", 0);
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(NoBanco("SELECT DISTINCT CODIGODOAR, CONTADOAR FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"),
              Linhas{"- -"});
    // Company 2's three accounts keep their DOAR lines.
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTADOAR IS NOT NULL"),
              Linhas{"3"});
    const std::string sucesso =
        fmt::format(fmt::runtime(fw::msg::VornSRelacCEDemonstContabLimparSucesso), "DOAR");
    EXPECT_NE(std::find(dialogos->Mostradas().begin(), dialogos->Mostradas().end(), sucesso),
              dialogos->Mostradas().end());
}

TEST_F(CfgPlanoEspecTest, AlteracaoSemDemonstracaoSoReescreveLigacoesGuardadas) {
    auto& dm = Tela(kSemPadrao);
    auto& ds = dm.CDS();
    ds.Edit();
    // 1.1.2 is the classification of account 2, so the check passes.
    ds.FieldByName("CLASSIFCLIENTE").SetValue(Variant("1.1.2"));
    ds.Post();
    dm.Salvar();
    EXPECT_TRUE(dialogos->Feitas().empty());
    // The table started empty: saving stores the current plan's links even when no statement
    // changed.
    EXPECT_EQ(Guardadas(kSemPadrao), (Linhas{"10 1 101", "10 2 102", "10 3 103"}));
    EXPECT_EQ(LigacoesDRE(kSemPadrao), (Linhas{"1 10 101", "2 10 102", "3 10 103"}));
}

TEST_F(CfgPlanoEspecTest, ClassificacoesSaoContasAnaliticasDaEmpresa) {
    auto& dm = Tela(kSemPadrao);
    auto& ds = dm.CDS();
    ds.Edit();
    EXPECT_FALSE(ds.FieldByName("CLASSIFCLIENTE").ReadOnly());
    // The accounts stop at 1.1.3, so 1.1.9 matches none. The customer field is corrected before
    // the supplier one is tried, so that the second error is the supplier's.
    ds.FieldByName("CLASSIFCLIENTE").SetValue(Variant("1.1.9"));
    EsperarErroCampo([&] { ds.Post(); }, "CLASSIFCLIENTE", fw::msg::VornSCfgPlanosValClassifCli);
    ds.FieldByName("CLASSIFCLIENTE").SetValue(Variant("1.1.1"));
    ds.FieldByName("CLASSIFFORNEC").SetValue(Variant("2.1.1"));
    EsperarErroCampo([&] { ds.Post(); }, "CLASSIFFORNEC", fw::msg::VornSCfgPlanosValClassifFor);
    // Typed text follows the group's mask.
    ds.FieldByName("CLASSIFFORNEC").SetText("1103");
    // The mask 9.9.99 splits the digits 1103 into 1, 1 and 03.
    EXPECT_EQ(ds.FieldByName("CLASSIFFORNEC").AsString(), "1.1.03");
    // Key 0x33 is the digit 3, appended to the text; 0x41 is the letter A, which leaves the text
    // unchanged. A text that does not start with a group digit has no mask.
    EXPECT_EQ(dm.ClassifClienteDoKeyUp(0x33, "1.1.0"), "1.1.03");
    EXPECT_EQ(dm.ClassifFornecedorDoKeyUp(0x41, "1.1"), "1.1");
    EXPECT_EQ(dm.PegarMascaraGrupo("x1"), "");
    ds.Cancel();
}

TEST_F(CfgPlanoEspecTest, GrupoDePessoasNaoMudaComContasClienteMovimentadas) {
    con.ExecuteDirect("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
    // Makes account 2 the customer classification, so the entries below touch it: first in company
    // 2, then on the credit side in company 1.
    con.ExecuteDirect("UPDATE CFGPLANOESPEC SET CLASSIFCLIENTE = '1.1.2' WHERE CODIGOEMPRESA = 1");
    auto& dm = Tela(kSemPadrao);
    auto& ds = dm.CDS();
    const auto trocar = [&] {
        ds.Edit();
        ds.FieldByName("CODIGOGRUPESSOA").SetValue(Variant(2));
        ds.Post();
    };
    // Entries of another company on the same account code do not count.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED) VALUES (2, 1, 2, 3)");
    EXPECT_NO_THROW(trocar());
    // The first change was posted but not saved; discarding it makes the second attempt start from
    // group 1 again.
    dm.CDS().CancelUpdates();
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED) VALUES (1, 1, 3, 2)");
    try {
        trocar();
        ADD_FAILURE() << "grupo trocado com movimento";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), std::string(fw::msg::VornSEmpresaTemCadastroCliForComMovEspec));
    }
    ds.Cancel();
}

TEST_F(CfgPlanoEspecTest, RecusaNaoGravaNadaNoDesktopENaWeb) {
    auto& dm = Tela(kSemPadrao);
    auto& ds = dm.CDS();
    // Desktop: "Não" puts the old plan back and cancels silently.
    ds.Edit();
    ds.FieldByName("CODIGODRE").SetValue(Variant(kPlanoB));
    dialogos->Responder("TVornDMCfgPlanoEspec.LimparDRE", 1);
    EXPECT_THROW(ds.Post(), fw::EAbort);
    EXPECT_EQ(ds.FieldByName("CODIGODRE").AsInteger(), kPlanoA);
    ds.Cancel();

    // The same open screen goes on in web mode, where a refusal raises EnOperacaoCancelada instead
    // of EAbort. The dialogs are replaced, so the pointer must follow the new object before any
    // answer is scripted.
    sessao.SetModo(fw::ModoExecucao::Web);
    auto d = std::make_unique<fw::DialogosRoteirizados>();
    dialogos = d.get();
    sessao.TrocarDialogos(std::move(d));
    ds.Edit();
    ds.FieldByName("CODIGODRE").SetValue(Variant(kPlanoB));
    dialogos->Responder("TVornDMCfgPlanoEspec.LimparDRE", 1);
    EXPECT_THROW(ds.Post(), fw::EnOperacaoCancelada);
    // With the DRE back on plan A, the next Post asks nothing about it, and the dataset is still
    // in edit.
    EXPECT_EQ(ds.FieldByName("CODIGODRE").AsInteger(), kPlanoA);
    // One question for the other statements; "Não" keeps the typed values.
    ds.FieldByName("CODIGODOAR").SetValue(Variant(31));
    ds.FieldByName("CODIGODVA").SetValue(Variant(32));
    dialogos->Responder("TVornDMCfgPlanoEspec.LimparAtualizar", 1);
    EXPECT_THROW(ds.Post(), fw::EnOperacaoCancelada);
    EXPECT_EQ(ds.FieldByName("CODIGODOAR").AsInteger(), 31);
    dialogos->Responder("TVornDMCfgPlanoEspec.LimparAtualizar", 0);
    ds.Post();
    dm.Salvar();
    // The accounts take DOAR 31 with the line cleared, and DVA 32; the refused DRE never reached
    // the configuration.
    EXPECT_EQ(
        NoBanco("SELECT DISTINCT CODIGODOAR, CONTADOAR, CODIGODVA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"),
        Linhas{"31 - 32"});
    EXPECT_EQ(NoBanco("SELECT CODIGODRE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1"), Linhas{"10"});
}

// The table is dropped after Post and before Salvar, so the failure comes while saving.
// Configuration and accounts must both keep plan A, and the change stays pending in the dataset.
TEST_F(CfgPlanoEspecTest, FalhaNaPropagacaoDesfazAGravacaoInteira) {
    auto& dm = Tela(kSemPadrao);
    auto& ds = dm.CDS();
    ds.Edit();
    ds.FieldByName("CODIGODRE").SetValue(Variant(kPlanoB));
    dialogos->Responder("TVornDMCfgPlanoEspec.LimparDRE", 0);
    ds.Post();
    // The kept links cannot be written: nothing of the save stays.
    con.ExecuteDirect("DROP TABLE PLANOESPECPLANODRE");
    EXPECT_ANY_THROW(dm.Salvar());
    EXPECT_EQ(NoBanco("SELECT CODIGODRE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1"), Linhas{"10"});
    EXPECT_EQ(LigacoesDRE(kSemPadrao), (Linhas{"1 10 101", "2 10 102", "3 10 103"}));
    EXPECT_TRUE(ds.HouveAlteracoes());
}

TEST_F(CfgPlanoEspecTest, MenuDoModuloEChave) {
    const auto* d = fw::AcharClasse("TVornDMCfgPlanoEspec");
    ASSERT_NE(d, nullptr);
    fw::ListaAcoes acoes;
    d->gerarPrincAction(acoes, {1});
    ASSERT_EQ(acoes.size(), 1u);
    EXPECT_EQ(acoes[0].nome, "actTVornDMCfgPlanoEspec");
    EXPECT_EQ(acoes[0].categoria, "10 Cadastros\\30 Plano de Contas Específico");
    EXPECT_EQ(acoes[0].verificaSelecao, "CodigoEmpresa");
    auto& dm = Tela(kSemPadrao);
    EXPECT_EQ(dm.ChavePrimaria(), "CODIGOEMPRESA");
    EXPECT_EQ(dm.PegarVerificaSelecao(), "CodigoEmpresa");
    EXPECT_FALSE(dm.UsaPlanoPadrao());
    // Two companies have a configuration; the selection narrows the screen to one.
    EXPECT_EQ(dm.CDS().RecordCount(), 1);
}

} // namespace
} // namespace vorn
