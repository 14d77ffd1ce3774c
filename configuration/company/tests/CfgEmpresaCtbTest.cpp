// The company accounting configuration screen over a real database: one row per company, the fiscal-year,
// standard-chart and delete rules, the web client's flags, the caches every session keeps of it, and the
// demonstration companies' configuration.

#include "configuration/company/VornDMCfgEmpresaCtb_U.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/db/Esquema.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

using fw::teste::EsperarErroCampo;

// Drives the company's accounting configuration screen through real sessions and a real database.
// A case seeds rows with direct SQL, opens the data module for one company, edits its dataset and
// then checks the fields, the error or the table. The fixture holds the database and a desktop
// session; cases that need the web rules or a second reader connect further sessions to the same
// database. Post and Salvar are separate steps throughout, so a case can look at a row that is
// accepted but not yet written. The demonstration data is checked at the end with a database of
// its own.
class CfgEmpresaCtbTest : public ::testing::Test {
protected:
    // The scripted dialogs let a case answer a confirmation in advance, by its key, instead of
    // waiting for a user.
    void SetUp() override {
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        // The standard chart the cases name.
        con.ExecuteDirect("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (7, 'Padrão 7')");
    }

    // Opens the screen for one company in the fixture's session, or in another when one is given.
    // The selection has to be set before the module is created and opened, because the screen
    // takes its company from it. The company number is also the instance tag, so a case that walks
    // through companies 11, 12 and so on asks for a separate instance each time.
    TVornDMCfgEmpresaCtb& Tela(int empresa, fw::Sessao* outra = nullptr) {
        auto& s = outra ? *outra : sessao;
        s.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        // A cast to a reference throws std::bad_cast if the registered class is of another type,
        // so no null check is needed.
        auto& dm = dynamic_cast<TVornDMCfgEmpresaCtb&>(
            s.Servico<fw::Instancias>().CriarDM("TVornDMCfgEmpresaCtb", nullptr, std::to_string(empresa)));
        dm.Abrir();
        return dm;
    }
    // Writes the row by SQL, past the rules of the screen. Without dates it is the whole of 2025;
    // the chart is 5, which lets a case tell this row from one typed in the screen.
    void Configurar(int empresa, const char* inicio = "2025-01-01", const char* fim = "2025-12-31") {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "FORMAGERACAOPLANOCONTA, CODIGOPADRAO) VALUES (:e, :i, :f, 2, 5)",
                          {Variant(empresa), Variant(Data::Parse(inicio)), Variant(Data::Parse(fim))});
    }
    // Counts rows in the table and not in the screen's dataset, so a row that is only posted does
    // not show up here.
    int Quantidade(int empresa) {
        return static_cast<int>(
            sessao.SQL().PegarQtdRegistro("CFGEMPRESACTB", "CODIGOEMPRESA = :e", {Variant(empresa)}));
    }

    // The order of these members matters: the session connects to the database, and the scope and
    // the connection reference need the session. C++ builds them from top to bottom and destroys
    // them in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// The insert alone must fill the defaults; the case sets no field before the post. The proposed
// fiscal year runs from 1 January to 31 December of the current year, so the expected dates come
// from the clock.
TEST_F(CfgEmpresaCtbTest, NovaConfiguracaoUmaPorEmpresa) {
    auto& dm = Tela(1);
    auto& ds = dm.CDS();
    ds.Insert();
    const int ano = Data::Hoje().Ano();
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("FORMAGERACAOPLANOCONTA").AsInteger(), 2);
    EXPECT_EQ(ds.FieldByName("DATAINICIALEXERC").Value().AsData(), Data(ano, 1, 1));
    EXPECT_EQ(ds.FieldByName("DATAFINALEXERC").Value().AsData(), Data(ano, 12, 31));
    EXPECT_EQ(ds.FieldByName("UTILDIFERENCALCTOCTB").AsString(), "1");
    EXPECT_EQ(ds.FieldByName("EXIBEDESCTITDEBCRED").AsString(), "1");
    EXPECT_EQ(ds.FieldByName("UTILLOTE").AsString(), "0");
    EXPECT_EQ(ds.FieldByName("CONTROLAFECHAM").AsInteger(), 1);
    ds.Post();
    // Post only accepts the row into the dataset; Salvar is what writes it to the table, so the
    // count is taken after it.
    dm.Salvar();
    EXPECT_EQ(Quantidade(1), 1);
    // The screen offers no insert once the company has its row.
    EXPECT_FALSE(dm.Acoes().Action("actDataSetInsert").Enabled());

    // A second row for the company is refused before anything is written.
    ds.Insert();
    // A try block instead of EXPECT_THROW, because the text matters too. ADD_FAILURE catches the
    // run in which Post returns normally.
    try {
        ds.Post();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(), "Não é possível cadastrar mais de uma configuração de empresa!");
    }
    // Drops the refused row from the dataset before the table is counted again.
    ds.Cancel();
    EXPECT_EQ(Quantidade(1), 1);
}

// The conflict can only appear at the save. When the row is posted, neither the dataset nor the
// table has another one for company 2; the competing row is inserted between Post and Salvar, and
// the key of the table then stops the second insert. The error has to reach the user as a readable
// message that names the company.
TEST_F(CfgEmpresaCtbTest, ViolacaoDeChaveAoGravarEhInformada) {
    auto& dm = Tela(2);
    auto& ds = dm.CDS();
    ds.Insert();
    ds.Post();
    // Another user saved the company's row meanwhile.
    Configurar(2);
    try {
        dm.Salvar();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A configuração contábil da empresa 2 já foi gravada por outro usuário. Atualize a tela e "
                  "tente novamente.");
    }
    // Nothing looks saved: the row is still pending and the table holds the other user's row only.
    EXPECT_TRUE(ds.ChangeCount() > 0);
    EXPECT_EQ(Quantidade(2), 1);
    // 5 is the chart Configurar writes, and this case never sets one in the screen, so reading 5
    // shows that the other user's row was not overwritten.
    EXPECT_EQ(sessao.SQL().PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = 2").AsInt(), 5);
}

// Each case starts from the year 2025 and chart 5, changes one field and posts. The end must be
// later than the start, so 2025-01-01 to 2025-01-01 is refused. With entries the end may move
// forward to 2026-03-31 but not back to 2025-11-30. The chart can be neither changed nor cleared
// once the company has an account.
TEST_F(CfgEmpresaCtbTest, RegrasDoExercicioEDoPlanoPadrao) {
    struct Caso {
        const char* nome;
        bool temContas;
        bool temLancamentos;
        const char* campo;
        Variant valor;
        std::string erro; // empty: accepted
    };
    // The expected texts are taken from the message constants, so rewording a message does not
    // break the cases.
    const std::string validarData(fw::msg::VornSValidarData);
    const std::string plano(fw::msg::VornSPlanoContasNaoPodeAlterar);
    const std::string fimExercicio(fw::msg::VornSDataFinalExercicioNaoPodeAlterar);
    const Caso casos[] = {
        {"fim igual ao início", false, false, "DATAFINALEXERC", Variant(Data(2025, 1, 1)), validarData},
        {"fim antes do início", false, false, "DATAFINALEXERC", Variant(Data(2024, 12, 31)), validarData},
        {"fim depois com lançamentos", false, true, "DATAFINALEXERC", Variant(Data(2026, 3, 31)), ""},
        {"fim antes com lançamentos", false, true, "DATAFINALEXERC", Variant(Data(2025, 11, 30)),
         fimExercicio},
        {"fim antes sem lançamentos", false, false, "DATAFINALEXERC", Variant(Data(2025, 11, 30)), ""},
        {"padrão sem contas", false, false, "CODIGOPADRAO", Variant(7), ""},
        {"padrão com contas", true, false, "CODIGOPADRAO", Variant(7), plano},
        {"padrão limpo com contas", true, false, "CODIGOPADRAO", Variant(), plano},
        {"padrão limpo sem contas", false, false, "CODIGOPADRAO", Variant(), ""},
    };
    // On the web the client locks the fields, so the post is where the rules hold.
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    int empresa = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Raised before use, so the nine cases run on companies 11 to 19. Each needs its own
        // number because a company can have only one configuration.
        ++empresa;
        Configurar(empresa);
        if (c.temContas)
            con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) VALUES (:e, 1, 1, '1', 'ATIVO')",
                              {Variant(empresa)});
        // The entry is dated 2025-05-01, inside the year even if it ended on 2025-11-30. That case
        // is refused all the same: what counts is that the end moves back while entries exist, not
        // that an entry would fall outside.
        if (c.temLancamentos)
            con.ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB) VALUES (:e, 1, :d)",
                {Variant(empresa), Variant(Data(2025, 5, 1))});
        // Opened only after the accounts and entries are in place, since the screen remembers what
        // it read for the company of its row.
        auto& ds = Tela(empresa, &web).CDS();
        ds.Edit();
        ds.FieldByName(c.campo).SetValue(c.valor);
        if (c.erro.empty()) {
            EXPECT_NO_THROW(ds.Post());
        } else {
            EsperarErroCampo([&] { ds.Post(); }, c.campo, c.erro);
            // The user's value stays, in edit.
            EXPECT_EQ(ds.State(), fw::EstadoDataSet::Edit);
            EXPECT_EQ(ds.FieldByName(c.campo).Value(), c.valor);
            ds.Cancel();
        }
    }
}

// The three reactions come from setting the field, with no post in between. A chart code of zero
// becomes null, switching the cost centre on makes its start date required, and switching it off
// clears the date and lifts the requirement.
TEST_F(CfgEmpresaCtbTest, CodigoPadraoZeroECentroDeCusto) {
    Configurar(3);
    auto& ds = Tela(3).CDS();
    ds.Edit();
    ds.FieldByName("CODIGOPADRAO").SetValue(Variant(0));
    EXPECT_TRUE(ds.FieldByName("CODIGOPADRAO").IsNull());

    ds.FieldByName("UTILCENTROCUSTO").SetValue(Variant("1"));
    EXPECT_TRUE(ds.FieldByName("INICIOUTILCENTROCUSTO").Required());
    ds.FieldByName("INICIOUTILCENTROCUSTO").SetValue(Variant(Data(2025, 2, 1)));
    // The date is filled in before the switch goes off; otherwise a null date would prove nothing
    // about the clearing.
    ds.FieldByName("UTILCENTROCUSTO").SetValue(Variant("0"));
    EXPECT_TRUE(ds.FieldByName("INICIOUTILCENTROCUSTO").IsNull());
    EXPECT_FALSE(ds.FieldByName("INICIOUTILCENTROCUSTO").Required());
}

// Deletion is stopped in two places: the action is disabled, and a direct Delete on the dataset
// throws as well, so code that bypasses the action bar cannot remove the row.
TEST_F(CfgEmpresaCtbTest, ExclusaoSempreRecusada) {
    Configurar(4);
    auto& dm = Tela(4);
    EXPECT_FALSE(dm.Acoes().Action("actDataSetDelete").Enabled());
    // Even confirmed, the delete is cancelled.
    dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos())
        .Responder("TVornDMCfgEmpresaCtb.ConfirmarExclusao", 0);
    EXPECT_THROW(dm.CDS().Delete(), fw::EnOperacaoCancelada);
    EXPECT_EQ(Quantidade(4), 1);
}

TEST_F(CfgEmpresaCtbTest, FlagsDaEmpresaDaLinha) {
    Configurar(5);
    Configurar(6);
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "VALUES (5, 1, 1, '1', 'ATIVO')");
    // With no company selected and the selection check emptied before Abrir, the dataset holds the
    // rows of both companies, which the Locate calls below need.
    sessao.Selecao().DeletarParam("CodigoEmpresa");
    auto& dm = dynamic_cast<TVornDMCfgEmpresaCtb&>(
        sessao.Servico<fw::Instancias>().CriarDM("TVornDMCfgEmpresaCtb", nullptr, "todas"));
    dm.SetVerificaSelecaoManual("");
    dm.Abrir();
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", {Variant(5)}));
    EXPECT_TRUE(dm.TemPlanoEspec());
    EXPECT_FALSE(dm.TemLctoCtb());
    // Read again only when the row's company changes.
    con.ExecuteDirect("DELETE FROM PLANOESPEC");
    // The account is already gone from the table, yet the flag stays true because the current row
    // still belongs to company 5.
    EXPECT_TRUE(dm.TemPlanoEspec());
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", {Variant(6)}));
    EXPECT_FALSE(dm.TemPlanoEspec());
    // Going back to company 5 reads the table again and now finds no account. Only the current
    // row's company is remembered, not a flag per company visited.
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", {Variant(5)}));
    EXPECT_FALSE(dm.TemPlanoEspec());
}

TEST_F(CfgEmpresaCtbTest, JsonDoClienteWeb) {
    Configurar(7);
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "VALUES (7, 1, 1, '1', 'ATIVO'), (8, 1, 1, '1', 'ATIVO')");
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    auto& dm = Tela(7, &web);
    struct Caso {
        int empresa;
        bool temPlanoEspec;
        bool temFormaGeracao;
    };
    // Company 7 has accounts and a configuration, 8 has accounts only, and 9 has neither. Zero and
    // a negative code give false flags instead of an error. The screen stays on company 7
    // throughout, so the answer follows the argument and not the row.
    for (const auto& c : {Caso{7, true, true}, Caso{8, true, false}, Caso{9, false, false},
                          Caso{0, false, false}, Caso{-1, false, false}}) {
        const auto json = dm.HabilitarCamposAjax(c.empresa);
        EXPECT_EQ(json, (nlohmann::json{{"usaNurex", true},
                                        {"temPlanoEspec", c.temPlanoEspec},
                                        {"temFormaGeracao", c.temFormaGeracao}}))
            << c.empresa;
    }
    // The same by name, as the web client calls it.
    struct Chamada {
        nlohmann::json argumentos;
        bool temFormaGeracao;
    };
    // Arguments come as an array by position or as an object by name. The text 7 counts as the
    // number, but 7x is not cut down to 7: it gives false where company 7 would give true. An
    // empty array and a company without a configuration also give false.
    for (const auto& c : {Chamada{nlohmann::json::array({7}), true}, Chamada{{{"ACodigoEmpresa", "7"}}, true},
                          Chamada{{{"ACodigoEmpresa", "7x"}}, false}, Chamada{nlohmann::json::array(), false},
                          Chamada{nlohmann::json::array({700000}), false}})
        EXPECT_EQ(dm.ChamarMetodo("HabilitarCamposAjax", c.argumentos)["temFormaGeracao"], c.temFormaGeracao)
            << c.argumentos.dump();
    // The web client enables the chart fields itself; on the desktop a company with accounts keeps them.
    EXPECT_FALSE(dm.CDS().FieldByName("CODIGOPADRAO").ReadOnly());
    auto& desktop = Tela(7);
    EXPECT_TRUE(desktop.CDS().FieldByName("CODIGOPADRAO").ReadOnly());
    // The company comes from the selection here; only the company-management module types it.
    EXPECT_TRUE(desktop.CDS().FieldByName("CODIGOEMPRESA").ReadOnly());
    EXPECT_TRUE(desktop.CDS().FieldByName("CODIGOEMPRESA").Visible());
    EXPECT_FALSE(dm.CDS().FieldByName("CODIGOEMPRESA").ReadOnly());
}

// An object, an array or a boolean in place of the company is an error, unlike the malformed text
// 7x, which just gives false flags.
TEST_F(CfgEmpresaCtbTest, EmpresaDeOutroTipoNoMetodoWebERecusadaComONome) {
    Configurar(7);
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    auto& dm = Tela(7, &web);
    // In these brace lists a pair that starts with a string becomes an object and {7} becomes an
    // array, so the first two cases send an object and a one-element array as the company.
    for (const auto& argumentos :
         {nlohmann::json{{"ACodigoEmpresa", {{"codigo", 7}}}}, nlohmann::json{{"ACodigoEmpresa", {7}}},
          nlohmann::json{{"ACodigoEmpresa", true}}, nlohmann::json::array({nlohmann::json::array({7})}),
          nlohmann::json::array({false})}) {
        try {
            dm.ChamarMetodo("HabilitarCamposAjax", argumentos);
            ADD_FAILURE() << "aceitou " << argumentos.dump();
        } catch (const fw::web::EWeb& e) {
            EXPECT_EQ(e.Status(), 400) << argumentos.dump();
            // The argument's name must be in the message even when the caller passed it by
            // position and never wrote the name.
            EXPECT_NE(std::string(e.what()).find("ACodigoEmpresa"), std::string::npos) << e.what();
        }
    }
}

// A user limited to company 7 learns nothing of company 8, named by position or by name.
TEST_F(CfgEmpresaCtbTest, HabilitarCamposRecusaEmpresaDeOutroUsuario) {
    Configurar(7);
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    auto& dm = Tela(7, &web);
    // The limit is set after the screen is open, so it is the method call that has to check it.
    // Sending company 8 as a number, as text or as 8.0 makes no difference.
    web.GetUsuario().empresas = std::set<std::int64_t>{7};
    for (const auto& argumentos : {nlohmann::json::array({8}), nlohmann::json{{"ACodigoEmpresa", "8"}},
                                   nlohmann::json{{"ACodigoEmpresa", 8.0}}})
        EXPECT_THROW(dm.ChamarMetodo("HabilitarCamposAjax", argumentos), fw::ESemAcessoEmpresa)
            << argumentos.dump();
    // The user's own company still gets its answer, so the refusal depends on the company and does
    // not block the method as a whole.
    EXPECT_EQ(dm.ChamarMetodo("HabilitarCamposAjax", nlohmann::json::array({7}))["temFormaGeracao"], true);
}

// A save in one session must be seen by readers in others that already hold the old value. The
// save is done by a third session, once in desktop and once in web mode.
TEST_F(CfgEmpresaCtbTest, GravarLimpaOsCachesDaEmpresaEmQualquerModo) {
    Configurar(1);
    Configurar(2);
    for (const auto modo : {fw::ModoExecucao::Desktop, fw::ModoExecucao::Web}) {
        SCOPED_TRACE(modo == fw::ModoExecucao::Web ? "web" : "desktop");
        // A reader in this session and one in another session have both companies cached.
        auto& meu = sessao.Servico<fw::TnUtilCtb>();
        fw::Sessao leitora{banco.Conectar()};
        auto& outro = leitora.Servico<fw::TnUtilCtb>();
        const auto lote = [](fw::TnUtilCtb& ctb, int empresa) {
            return ctb.GetCFGEmpresaCtb(empresa)->UsaLote();
        };
        // The flag is toggled and not set to a fixed value, so each pass makes a real change: if
        // the first pass finds it off and saves 1, the second finds it on and saves 0. These reads
        // also fill the caches that the save must clear.
        const bool antes = lote(meu, 1);
        ASSERT_EQ(lote(outro, 1), antes);
        ASSERT_FALSE(lote(meu, 2));

        fw::Sessao tela{banco.Conectar(), modo};
        fw::EscopoSessao escopoTela{tela};
        auto& dm = Tela(1, &tela);
        dm.CDS().Edit();
        dm.CDS().FieldByName("UTILLOTE").SetValue(Variant(antes ? "0" : "1"));
        dm.CDS().Post();
        dm.Salvar();

        EXPECT_EQ(lote(meu, 1), !antes);
        EXPECT_EQ(lote(outro, 1), !antes);
        EXPECT_EQ(tela.Servico<fw::TnUtilCtb>().GetCFGEmpresaCtb(1)->UsaLote(), !antes);
        // The other company was not saved: its rows stay cached.
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILLOTE = '1' WHERE CODIGOEMPRESA = 2");
        // The SQL update bypasses the screen and clears no cache. Reading the old value shows that
        // company 2 is still cached; had the save cleared every company, this would read the new
        // 1.
        EXPECT_FALSE(lote(meu, 2));
        // Put back for the next pass, which again expects company 2 without lots.
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILLOTE = '0' WHERE CODIGOEMPRESA = 2");
    }
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// Runs the registered demonstration step on three bare companies. Each must end up with a
// configuration for the current year and exactly one fiscal-year period, even though the step runs
// twice.
TEST(DemoCfgEmpresaCtbTest, TodaEmpresaConfiguradaComExercicioAberto) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    auto& con = sessao.GetConexao();
    con.ExecuteDirect(
        "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Um'), (2, 'Dois'), (3, 'Três')");
    const auto demos = fw::DemosRegistradas();
    const auto demo = std::find_if(demos.begin(), demos.end(), [](const auto& d) {
        return d.nome == "Configuração contábil das empresas";
    });
    // An assertion and not an expectation, because the lines below dereference the iterator.
    ASSERT_NE(demo, demos.end());
    EXPECT_EQ(demo->ordem, 115);
    std::ostringstream saida;
    // Twice: the second run adds nothing.
    for (int vez = 0; vez < 2; ++vez)
        demo->preencher(con, fw::OpcoesDemo{}, saida);
    const int ano = Data::Hoje().Ano();
    auto& ctb = sessao.Servico<fw::TnUtilCtb>();
    for (int empresa = 1; empresa <= 3; ++empresa) {
        SCOPED_TRACE(empresa);
        const auto cfg = ctb.GetCFGEmpresaCtb(empresa);
        ASSERT_TRUE(cfg);
        EXPECT_EQ(cfg->DataInicialExerc, Data(ano, 1, 1));
        EXPECT_EQ(cfg->DataFinalExerc, Data(ano, 12, 31));
        // Of the three companies only the first is set up with lots.
        EXPECT_EQ(cfg->UsaLote(), empresa == 1);
        auto& exercicio = sessao.Servico<fw::TControleExercicioSocialCtb>();
        // The service keeps the company as state, so it has to be set before the situation is
        // asked for. 30 June lies well inside the proposed year.
        exercicio.SetCodigoEmpresa(empresa);
        EXPECT_EQ(exercicio.GetSituacaoExercicio(Data(ano, 6, 30)), 1);
        EXPECT_EQ(
            sessao.SQL().PegarQtdRegistro("STATUSEXERCSOCIALCTB", "CODIGOEMPRESA = :e", {Variant(empresa)}),
            1);
    }
}

} // namespace
} // namespace vorn
