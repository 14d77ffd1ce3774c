// The main window: status texts, actions switched by the company's settings, the settings file, the
// process-file actions and the three actions it handles itself.

#include "shell/VornSMenu_U.h"

#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/IniFile.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/TnDM.h"
#include "framework/session/ModuloCfg.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ClasseSubstituta.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::teste::PastaTemporaria;

// Adds nothing to TnDM. The tests register it under the name of a screen the main window opens, so
// that the outcome depends only on the scripted modal result.
class TelaTeste : public fw::TnDM {
public:
    using TnDM::TnDM;
};

// Classes whose actions follow gUTILCENTROCUSTO. MenuTeste builds its entries from this list and
// the settings test walks the same list, so a name added here is both put in the menu and checked.
const std::vector<std::string> kCentroCusto = {
    "TVornDMCentroCusto",           "TVornDMCfgCentroCusto",
    "TVornDMRatCentroCusto",        "TVornDMPlEspecCenCus",
    "TVornDPRedistribuicaoLctoGer", "TVornDPDuplicarOrcamentoGer",
    "TVornDMOrcamentoGer",          "TVornDPZeramentoLctoGer",
    "TVornDPCancelaZeramentoGer",   "TVornDPConsultaLctoGer",
    "TVornDPConsultaSaldoGer",      "TVornDPConsultaRazaoGer",
    "TVornDPLimpezaLctoGer",        "TVornDPAlterarClassifPlanoCentroCusto"};

// Builds root, "10 Cadastros" and, inside it, "100 Centro de Custos". Each action is named "act"
// plus its class, which is how the tests look it up. Toolbar classes left out here, such as
// TVornDMPlanoEspec, are what give the tests buttons without an action.
fw::NoMenu MenuTeste() {
    fw::NoMenu cadastros{.segmento = "10 Cadastros"};
    for (const auto* classe : {"TVornDPPeriodoMovimento", "TVornDMPlanoPadrao", "TVornDMLoteCtb",
                               "TVornDPGerarLancamentosQ100", "TVornDPFiltroLctoCtb", "TVornDMCfgEmpresaCtb"})
        cadastros.acoes.push_back({.caption = classe, .nome = std::string("act") + classe});
    fw::NoMenu centro{.segmento = "100 Centro de Custos"};
    // One spelled in another case, as the menu may give it.
    for (const auto& classe : kCentroCusto)
        centro.acoes.push_back(
            {.caption = classe,
             .nome = classe == "TVornDMPlEspecCenCus" ? "actTVornDMPlEspecCencus" : "act" + classe});
    // push_back copies the node, so it has to be filled before it is added; the same goes for
    // cadastros below.
    cadastros.filhos.push_back(centro);
    fw::NoMenu raiz;
    raiz.filhos.push_back(cadastros);
    return raiz;
}

// Gives each test its own database, session, data folder and main window. Members are built in
// declaration order and destroyed in reverse: the database must exist before the session that
// connects to it, and the folder before the data folder setting that takes its path.
class VornSMenuTest : public ::testing::Test {
protected:
    VornSMenuTest() : sessao_(banco_.Conectar()), escopo_(sessao_), dados_(pasta_.Caminho()) {}

    fw::Globais& Globais() { return sessao_.GetGlobais(); }
    // Creates and shows the window at the first call, so a test can set globals or write files
    // beforehand. Later calls return the same window without showing it again; a test that needs
    // another activation calls Mostrar itself.
    TVornSMenu& Form() {
        if (!form_) {
            form_ = std::make_unique<TVornSMenu>(sessao_, MenuTeste());
            form_->Mostrar();
        }
        return *form_;
    }
    // Goes through Form, so asking for an action also creates the window if there is none yet.
    fw::TnAction& Acao(std::string_view nome) { return Form().Acoes().Action(nome); }
    fw::DialogosRoteirizados& Dialogos() {
        // The cast is to a reference, so a session with another kind of dialogs throws
        // std::bad_cast here instead of giving a null pointer.
        return dynamic_cast<fw::DialogosRoteirizados&>(sessao_.Dialogos());
    }

    // Stand-ins for the period and filter panels, whatever module another test of the process loaded.
    fw::teste::ClasseSubstituta<TelaTeste> periodo_{"TVornDPPeriodoMovimento"};
    fw::teste::ClasseSubstituta<TelaTeste> filtro_{"TVornDPFiltroLctoCtb"};
    fw::teste::BancoTeste banco_;
    fw::Sessao sessao_;
    fw::EscopoSessao escopo_;
    PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_;
    // Declared last so that it is destroyed first, while the session it was given still exists.
    std::unique_ptr<TVornSMenu> form_;
};

TEST_F(VornSMenuTest, FormularioComMenusBotoesEPaineis) {
    auto& form = Form();
    EXPECT_EQ(form.Caption(), "Contabilidade - Morvane");
    const auto& menus = TVornSMenu::MenusTopo();
    ASSERT_EQ(menus.size(), 10u);
    EXPECT_EQ(menus[0].caption, "Á&reas de Trabalho");
    EXPECT_EQ(menus[9].caption, "Ar&quivos");
    // Index 7 is the one top menu that starts hidden; the index is printed when the check fails.
    for (std::size_t i = 0; i < menus.size(); ++i)
        EXPECT_EQ(menus[i].visivel, i != 7) << i;

    EXPECT_EQ(form.QtdStatusPanels(), 5u);
    // The third panel takes the remaining width. The other four add up to 590 and 2 more are held
    // back, so 800 leaves 208 and 1000 leaves 408.
    EXPECT_EQ(LargurasStatus(800), (std::array<int, 5>{70, 100, 208, 230, 190}));
    form.nStatusBarResize(1000);
    EXPECT_EQ(form.LargurasPaineis()[2], 408);

    // {button, caption, hint, starts a group, has its action in the menu}
    struct Botao {
        std::string nome, caption, hint;
        bool grupo, temAcao;
    };
    // Compared with the toolbar position by position, so the order matters. temAcao is true just
    // for the three classes that MenuTeste also lists.
    const std::vector<Botao> esperados = {
        {"btnTVornDPPeriodoMovimento", "Período", "Selecionar Período Movimento", false, true},
        {"btnTVornDMPlanoPadrao", "Padrão", "Cadastro do Plano Contas Padrão", true, true},
        {"btnTVornDMPlanoEspec", "Plano", "Cadastro do Plano de Contas Específico", false, false},
        {"btnTVornDPAtualizarEmpresaPlano", "Atualizar", "Atualizar Empresas", false, false},
        {"btnTVornDMHistoricoCtb", "Históricos", "Históricos Contábeis", true, false},
        {"btnTVornDMLoteCtb", "Lotes", "Lotes Contábeis", false, true},
        {"btnTVornDMLctoCtb", "Lançamentos", "Lançamentos Contábeis", true, false},
        {"btnTVornDPLctoCtbAnalitico", "Analítico", "Lançamentos Contábeis - Analítico", false, false},
        {"btnTDovrelDPAmbrixAgenda", "Agenda Tributária", "Agenda Tributária", true, false}};
    // Stops the test on a different count, since the loop uses the same index on both lists.
    ASSERT_EQ(form.ToolBar().QtdFilhos(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        const auto& e = esperados[i];
        auto* botao = dynamic_cast<fw::TnToolButton*>(&form.ToolBar().Filho(i));
        ASSERT_NE(botao, nullptr) << e.nome;
        EXPECT_EQ(botao->Nome(), e.nome);
        EXPECT_EQ(botao->Caption(), e.caption);
        EXPECT_EQ(botao->Hint(), e.hint);
        EXPECT_EQ(botao->Estilo() == "grupo", e.grupo) << e.nome;
        EXPECT_EQ(botao->Acao() != nullptr, e.temAcao) << e.nome;
        // Only buttons without an action have a fixed state here. One with an action may be on or
        // off according to the company's settings.
        if (!e.temAcao) {
            EXPECT_FALSE(botao->Habilitado()) << e.nome;
        }
    }
    // The framework's own actions are there too.
    for (const auto* nome : {"actTnDMSelecao", "actSair", "actTentarReconectar", "actInfoConexao",
                             "actMenuTree", "actFazerLogoff"})
        EXPECT_NE(form.Acoes().FindAction(nome), nullptr) << nome;
}

// Both settings are compared with the exact text "1". Values with a space around it are not
// trimmed and count as off, as do "S", "0" and the empty text.
TEST_F(VornSMenuTest, LotesECentrosDeCustoSoComUmExato) {
    const std::vector<std::pair<std::string, bool>> casos = {{"1", true},   {"S", false}, {" 1", false},
                                                             {"1 ", false}, {"", false},  {"0", false}};
    for (const auto& [valor, habilitado] : casos) {
        Globais().Gravar("gUTILLOTE", valor);
        Globais().Gravar("gUTILCENTROCUSTO", valor);
        // The window is created in the first round only, so the changed globals reach the actions
        // through this call.
        Form().ConfigurarVisualMenu();
        EXPECT_EQ(Acao("actTVornDMLoteCtb").Enabled(), habilitado) << "[" << valor << "]";
        // Includes TVornDMPlEspecCenCus, which the menu spells "Cencus": finding it here shows
        // that the lookup of actions ignores case.
        for (const auto& classe : kCentroCusto)
            EXPECT_EQ(Acao("act" + classe).Enabled(), habilitado) << classe << " [" << valor << "]";
        // The menu is asked for by its text and its parent's, without the leading numbers that the
        // segments have in MenuTeste.
        EXPECT_EQ(Form().MenuHabilitado("Centro de Custos", "Cadastros"), habilitado) << "[" << valor << "]";
        // When the settings are off, "Centro de Custos" is the single entry expected in the list;
        // its actions are not listed one by one.
        EXPECT_EQ(Form().ParaJson()["menusDesabilitados"].size(), habilitado ? 0u : 1u)
            << "[" << valor << "]";
    }
}

TEST_F(VornSMenuTest, BotaoDesligadoDizPorque) {
    // Takes the JSON anew at each call, so it reflects the latest ConfigurarVisualMenu. A name
    // that is not found is reported as a failure and gives an empty object, which lets the test go
    // on.
    const auto botao = [this](const std::string& nome) {
        const auto json = Form().ParaJson();
        for (const auto& b : json.at("toolbar"))
            if (b.value("nome", "") == nome) return b;
        ADD_FAILURE() << "sem o botão " << nome;
        return nlohmann::json::object();
    };
    struct Caso {
        std::string lote;
        nlohmann::json motivo; // null: none
    };
    for (const auto& c :
         {Caso{"0", "A configuração contábil da empresa não utiliza lotes"}, Caso{"1", nullptr}}) {
        Globais().Gravar("gUTILLOTE", c.lote);
        Form().ConfigurarVisualMenu();
        const auto lotes = botao("btnTVornDMLoteCtb");
        EXPECT_EQ(lotes["hint"], "Lotes Contábeis") << c.lote;
        // The default is a null value, so a button with no "motivo" key and one whose key is null
        // both match the null expected for "1".
        EXPECT_EQ(lotes.value("motivo", nlohmann::json()), c.motivo) << c.lote;
    }
    // A screen this installation lacks.
    EXPECT_EQ(botao("btnTVornDMPlanoEspec")["motivo"], "Não disponível nesta instalação");
}

// The action needs CAEPF 2 in the row of the active company and establishment. Value 1 or null, an
// establishment without a row (4) and one that is not a number ("x") all leave it off and hidden,
// without an error.
TEST_F(VornSMenuTest, Q100SoParaCaepfDois) {
    // {CAEPF of establishment 7/3, active establishment, enabled}
    const std::vector<std::tuple<std::string, std::string, bool>> casos = {
        {"NULL", "3", false}, {"1", "3", false}, {"2", "3", true}, {"2", "4", false}, {"2", "x", false}};
    for (const auto& [caepf, estab, q100] : casos) {
        // Each case has its own database and session instead of the fixture's, because every round
        // inserts the same company 7 and establishment 3 again.
        fw::teste::BancoTeste banco;
        fw::Sessao sessao(banco.Conectar());
        fw::EscopoSessao escopo(sessao);
        auto& con = sessao.GetConexao();
        const auto& reg = fw::RegistroEsquema::Instancia();
        fw::GarantirEsquema(con, {*reg.Achar("EMPRESA"), *reg.Achar("ESTAB")});
        fw::ExecutarSQLDireto(con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (7, 'Sete')");
        // The CAEPF text is joined to the statement without quotes, so "NULL" becomes an SQL null
        // and not a four-letter string.
        fw::ExecutarSQLDireto(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, CAEPF) VALUES (7, 3, " +
                                       caepf + ")");
        // Set before the window is created, so that its first showing already works with this
        // company and establishment.
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "7");
        sessao.GetGlobais().Gravar("gCodigoEstabAtiva", estab);
        TVornSMenu form(sessao, MenuTeste());
        form.Mostrar();
        const auto& acao = form.Acoes().Action("actTVornDPGerarLancamentosQ100");
        EXPECT_EQ(acao.Enabled(), q100) << caepf << " " << estab;
        EXPECT_EQ(acao.Visible(), q100) << caepf << " " << estab;
    }
}

// This test never creates ESTAB in the fixture's database. With a company active, the absent table
// must hide the action and not make the window fail.
TEST_F(VornSMenuTest, Q100DesligadoSemTabelaDeEstabelecimentos) {
    Globais().Gravar("gCodigoEmpresaAtiva", "7");
    EXPECT_FALSE(Acao("actTVornDPGerarLancamentosQ100").Visible());
}

// A limit that was never set and one set to an empty text read the same, "Não Definido". Each end
// is handled on its own, so an open start can go with a defined end.
TEST_F(VornSMenuTest, PainelDoPeriodo) {
    EXPECT_EQ(Form().StatusPanel(4), "Período: Não Definido a Não Definido");
    sessao_.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(std::string()));
    sessao_.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant("31/01/2024"));
    Form().ConfigurarVisualMenu();
    EXPECT_EQ(Form().StatusPanel(4), "Período: Não Definido a 31/01/2024");
}

// Each of the three filter parameters feeds two globals, the current value and its "_Pad" default.
// With nothing saved, both hold a single space, not an empty string, and the panel must still
// report no active filter.
TEST_F(VornSMenuTest, PadroesDoFiltroACadaAtivacao) {
    Form();
    for (const auto* nome :
         {"gFiltroLctoCtbDataInicial", "pFiltroLctoCtbDataInicial_Pad", "gFiltroLctoCtbDataFinal",
          "pFiltroLctoCtbDataFinal_Pad", "gFiltroLctoCtb", "pFiltroLctoCtb_Pad"})
        EXPECT_EQ(Globais().Ler(nome), " ") << nome;
    EXPECT_EQ(Form().StatusPanel(3), "Não há filtros ativos");

    // The spaces around the saved date are deliberate: the globals below must receive it trimmed.
    fw::GravarParamModulo("TVornDPFiltroLctoCtb", "pFiltroLctoCtbDataInicial", "  01/01/2024 ");
    fw::GravarParamModulo("TVornDPFiltroLctoCtb", "pFiltroLctoCtbDataFinal", "31/01/2024");
    fw::GravarParamModulo("TVornDPFiltroLctoCtb", "pFiltroLctoCtb", "CONTA = 1");
    // Form would return the window already shown, so Mostrar is called directly to load the
    // defaults again.
    Form().Mostrar();
    EXPECT_EQ(Globais().Ler("gFiltroLctoCtbDataInicial"), "01/01/2024");
    EXPECT_EQ(Globais().Ler("pFiltroLctoCtbDataInicial_Pad"), "01/01/2024");
    EXPECT_EQ(Globais().Ler("pFiltroLctoCtb_Pad"), "CONTA = 1");
    EXPECT_EQ(Form().StatusPanel(3), "Filtro: 01/01/2024 a 31/01/2024 (CONTA = 1)");
}

// Dates in year-month-day form are turned round for display, 2025-03-01 to 01/03/2025, and those
// already in that form stay as they are. A blank end date is printed as its single space, hence
// the three spaces before the parenthesis.
TEST_F(VornSMenuTest, FiltroComDatasISOMostradoComoOUsuarioLe) {
    Form();
    struct Caso {
        std::string inicio, fim, status;
    };
    for (const auto& c : {Caso{"2025-03-01", "2025-03-31", "Filtro: 01/03/2025 a 31/03/2025 (ZZ;CB)"},
                          Caso{"01/03/2025", " ", "Filtro: 01/03/2025 a   (ZZ;CB)"}}) {
        Globais().Gravar("gFiltroLctoCtbDataInicial", c.inicio);
        Globais().Gravar("gFiltroLctoCtbDataFinal", c.fim);
        Globais().Gravar("gFiltroLctoCtb", "ZZ;CB");
        Form().ConfigurarVisualMenu();
        EXPECT_EQ(Form().StatusPanel(3), c.status) << c.inicio;
    }
}

TEST_F(VornSMenuTest, ArquivoDeConfiguracaoCopiaAsChavesAntigasACadaInicio) {
    const auto arquivo = pasta_.Caminho() / "Morvane.ini";
    // Without a file: the data folder's defaults are written.
    auto pastas = LerPastasProcessos();
    EXPECT_EQ(pastas.processos, pasta_.Caminho() / "Processos");
    EXPECT_EQ(pastas.usuProcessos, pasta_.Caminho() / "Usuario" / "Processos");
    EXPECT_EQ(fw::IniFile(arquivo).LerString("PowerCaminhos", "Processos"),
              (pasta_.Caminho() / "Processos").string());

    // The older keys replace the hand-written Processos. "LancamentoCTB" in the path becomes
    // "Processos", while the lowercase last folder of the user's path stays, which gives
    // /home/ana/Processos/lancamentoctb.
    pasta_.Criar("Morvane.ini", "[PowerCaminhos]\nLancamentoCTB=/srv/LancamentoCTB\n"
                                "UsuLancamentoCTB=/home/ana/LancamentoCTB/lancamentoctb\n"
                                "Processos=/manual\n");
    // The second round starts from the /outra written at the end of the first, and must give the
    // same folders again.
    for (int inicio = 0; inicio < 2; ++inicio) {
        pastas = LerPastasProcessos();
        EXPECT_EQ(pastas.processos, "/srv/Processos");
        EXPECT_EQ(pastas.usuProcessos, "/home/ana/Processos/lancamentoctb");
        // Set by hand between starts: the older key wins again.
        fw::IniFile ini(arquivo);
        // The older key has to remain in the file with its value; the next start copies from it.
        EXPECT_EQ(ini.LerString("PowerCaminhos", "LancamentoCTB"), "/srv/LancamentoCTB");
        ini.GravarString("PowerCaminhos", "Processos", "/outra");
        // The change must be on disk before the next round, because LerPastasProcessos reads the
        // file and not this object.
        ini.Salvar();
    }
}

// Files in the two process folders become menu actions. The extension counts in any case (a.NLL is
// taken), while other extensions and subfolders are passed over without a warning. A bad name, a
// missing caption, an order that is not a number and a repeated name each cause a warning.
TEST_F(VornSMenuTest, AcoesDosArquivosDeProcesso) {
    pasta_.Criar("Processos/b.ndl", "[Acao]\nNome=actProcB\nCaption=Processo B\nOrdem=2\n");
    pasta_.Criar("Processos/a.NLL", "[Acao]\nNome=actProcA\nCaption=Processo A\nOrdem=1\n");
    pasta_.Criar("Processos/nota.txt", "[Acao]\nNome=actTexto\nCaption=Texto\n");
    pasta_.Criar("Processos/sub/c.ndl", "[Acao]\nNome=actSub\nCaption=Sub\n");
    pasta_.Criar("Processos/nome.ndl", "[Acao]\nNome=act Proc;DROP\nCaption=Ruim\n");
    pasta_.Criar("Processos/semcaption.ndl", "[Acao]\nNome=actSemCaption\n");
    pasta_.Criar("Processos/ordem.ndl", "[Acao]\nNome=actOrdem\nCaption=Ordem\nOrdem=x\n");
    // Clashes with actTVornDMLoteCtb from MenuTeste, since names that differ only in case count as
    // the same.
    pasta_.Criar("Processos/repetida.ndl", "[Acao]\nNome=ACTTVORNDMLOTECTB\nCaption=Repetida\n");
    pasta_.Criar("Usuario/Processos/u.ndl", "[Acao]\nNome=actProcUsu\nCaption=Meu processo\n");

    // First use of the window in this test, so it is created after all the files above exist.
    auto& acoes = Form().Acoes();
    std::vector<std::string> doArquivo;
    for (std::size_t i = 0; i < acoes.Count(); ++i)
        if (acoes[i].Categoria() == "20 Movimentos\\60 Lançamentos Automáticos")
            doArquivo.push_back(acoes[i].Nome());
    // The user's process, which gives no Ordem, comes ahead of those with 1 and 2.
    EXPECT_EQ(doArquivo, (std::vector<std::string>{"actProcUsu", "actProcA", "actProcB"}));
    EXPECT_EQ(acoes.Action("actProcA").Caption(), "Processo A");
    EXPECT_EQ(acoes.Action("actProcB").Ordem(), 2);
    EXPECT_EQ(acoes.FindAction("actTexto"), nullptr);
    EXPECT_EQ(acoes.FindAction("actSub"), nullptr);
    // Four files skipped, each with a warning.
    EXPECT_EQ(sessao_.ControleMensagem().Quantidade(fw::TipoMensagem::Aviso), 4u);
    EXPECT_NE(sessao_.ControleMensagem().ParaTexto().find("semcaption.ndl"), std::string::npos);
}

TEST_F(VornSMenuTest, PeriodoPeloNomeEmQualquerCaixa) {
    auto& forms = sessao_.Servico<fw::FormulariosAbertos>();
    int resultado = fw::resultado_modal::Cancelar;
    // Stands in for the user: it fills in the period and closes the screen. resultado is captured
    // by reference, so changing the variable later changes the answer without a new script.
    forms.SetRoteiroModal([&](fw::TnFrmVisual& f) {
        sessao_.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant("01/02/2024"));
        sessao_.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant("29/02/2024"));
        f.SetModalResult(resultado);
    });
    // Not an action of the window's own list: actShowForm goes by the name it is given, whatever
    // its case.
    fw::TnAction periodo("ACTTVORNDPPERIODOMOVIMENTO");
    // Cancelled: the panel stays as it was.
    Form().actShowForm(periodo);
    // The script has already stored February in the selection, so the old text shows that the
    // panel is refreshed only when the screen is confirmed.
    EXPECT_EQ(Form().StatusPanel(4), "Período: Não Definido a Não Definido");
    resultado = fw::resultado_modal::Ok;
    Form().actShowForm(periodo);
    EXPECT_EQ(Form().StatusPanel(4), "Período: 01/02/2024 a 29/02/2024");
    // The script refers to local variables of this test, so it is removed before they go out of
    // scope.
    forms.SetRoteiroModal({});
}

TEST_F(VornSMenuTest, ConfiguracaoDaEmpresa) {
    // Without the configuration screen: a message and nothing else.
    Form().actShowForm(Acao("actTVornDMCfgEmpresaCtb"));
    ASSERT_EQ(Dialogos().Mostradas().size(), 1u);
    EXPECT_NE(Dialogos().Mostradas()[0].find("TVornDMCfgEmpresaCtb"), std::string::npos);

    // Registered only now, because the check above needs the class to be absent.
    const fw::RegistrarClasse<TelaTeste> reg{"TVornDMCfgEmpresaCtb"};
    auto& forms = sessao_.Servico<fw::FormulariosAbertos>();
    int resultado = fw::resultado_modal::Ok;
    forms.SetRoteiroModal([&](fw::TnFrmVisual& f) { f.SetModalResult(resultado); });
    auto& con = sessao_.GetConexao();
    fw::GarantirEsquema(con, {*fw::RegistroEsquema::Instancia().Achar("CFGEMPRESACTB")});
    // 7: usable, with batches and cost centres; 9: a fiscal year without its end.
    fw::ExecutarSQLDireto(con, "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                               "UTILLOTE, UTILCENTROCUSTO) VALUES (7, '2025-01-01', '2025-12-31', '1', '1')");
    fw::ExecutarSQLDireto(
        con, "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC) VALUES (9, '2025-01-01')");

    // A company without a usable configuration has its selection undone.
    for (const char* empresa : {"8", "9", "0"}) {
        SCOPED_TRACE(empresa);
        // Both the selection and the global are filled first, so that the checks below can see one
        // removed and the other put back to "0".
        sessao_.Selecao().SetParam("CodigoEmpresa", fw::Variant(empresa));
        Globais().Gravar("gCodigoEmpresaAtiva", empresa);
        // Caught by hand instead of with EXPECT_THROW, so that the text of the message can be
        // compared too.
        try {
            Form().actShowForm(Acao("actTVornDMCfgEmpresaCtb"));
            ADD_FAILURE() << "sem erro";
        } catch (const fw::ENError& e) {
            EXPECT_STREQ(
                e.what(),
                "A configuração contábil da empresa não está completa. A seleção da empresa foi cancelada.");
        }
        EXPECT_FALSE(sessao_.Selecao().TemParam("CodigoEmpresa"));
        EXPECT_EQ(Globais().Ler("gCodigoEmpresaAtiva"), "0");
    }

    // Company 7: the menu takes the saved settings, and the status bar is refreshed.
    Globais().Gravar("gCodigoEmpresaAtiva", "7");
    // Set to the opposite of what the row of company 7 says, so the "1" read afterwards can only
    // come from the saved configuration.
    Globais().Gravar("gUTILLOTE", "0");
    Globais().Gravar("gUTILCENTROCUSTO", "0");
    sessao_.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant("01/03/2025"));
    sessao_.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant("31/03/2025"));
    Form().actShowForm(Acao("actTVornDMCfgEmpresaCtb"));
    EXPECT_EQ(Globais().Ler("gUTILLOTE"), "1");
    EXPECT_TRUE(Acao("actTVornDMLoteCtb").Enabled());
    EXPECT_TRUE(Acao("actTVornDMCentroCusto").Enabled());
    EXPECT_EQ(Form().StatusPanel(4), "Período: 01/03/2025 a 31/03/2025");

    // Saved without batches (the screen tells the caches), then confirmed: the batch action goes off.
    fw::ExecutarSQLDireto(con, "UPDATE CFGEMPRESACTB SET UTILLOTE = '0' WHERE CODIGOEMPRESA = 7");
    // The row was changed by direct SQL, so this call has to announce it before the settings are
    // read again.
    fw::TnUtilCtb::NotificarAlteracao(7);
    Form().actShowForm(Acao("actTVornDMCfgEmpresaCtb"));
    EXPECT_FALSE(Acao("actTVornDMLoteCtb").Enabled());

    // Cancelled: nothing changes, not even for a company that has no configuration.
    resultado = fw::resultado_modal::Cancelar;
    // Confirmed, company 8 would raise the error and lose its selection, as in the loop above.
    // Cancelling must return before that check.
    Globais().Gravar("gCodigoEmpresaAtiva", "8");
    EXPECT_NO_THROW(Form().actShowForm(Acao("actTVornDMCfgEmpresaCtb")));
    EXPECT_EQ(Globais().Ler("gCodigoEmpresaAtiva"), "8");
    forms.SetRoteiroModal({});
}

TEST(VornSMenuVersaoTest, PlanilhasAteAVersao1_1_136_0) {
    EXPECT_EQ(VerStrToLongWord("1.1.136.0", 4), 0x01018800u);
    EXPECT_EQ(VerStrToLongWord("1.2", 4), 0x01020000u);
    EXPECT_EQ(VerStrToLongWord("1.x.300.0", 4), 0x0100FF00u);
    const std::vector<std::pair<std::string, bool>> casos = {{"1.1.136.0", true},
                                                             {"1.1.137.0", false},
                                                             {"1.1.135.9", true},
                                                             {"1.2.0.0", false},
                                                             {"0.1.0.0", true}};
    for (const auto& [versao, atualiza] : casos)
        EXPECT_EQ(DeveAtualizarPlanilhas(versao), atualiza) << versao;
}

} // namespace
} // namespace vorn
