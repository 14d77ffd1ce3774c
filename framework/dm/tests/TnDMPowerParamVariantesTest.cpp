// The process variants: tabs, grids, the wizard and the work area with its menu.

#include "framework/dm/TnDMPowerParamAreaTrabalho.h"
#include "framework/dm/TnDMPowerParamTab.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/dm/TnDMPowerParamcxGrid.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/tests/TelasTesteGrupo.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Textos = std::vector<std::string>;

// Declaration order matters: banco is built first, sessao takes its connection from it, and escopo
// refers to sessao. C++ destroys members in reverse, so the scope ends before the session and the
// session before the database. Each test gets a fresh set.
class VariantesTest : public ::testing::Test {
protected:
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

// ---- Tabs ----

const DeclaracaoProcesso kAbas{.caption = "Configurar Idiomas"};

class TVornDPTesteAbas : public TnDMPowerParamTab {
public:
    explicit TVornDPTesteAbas(Sessao& s) : TnDMPowerParamTab(s, kAbas) {}
    int gravacoes = 0;

protected:
    // The count rises before the inherited handler runs, so gravacoes records that the command
    // arrived, whatever the base then does with it.
    void actGravarExecute() override {
        ++gravacoes;
        TnDMPowerParamTab::actGravarExecute();
    }
};

TEST_F(VariantesTest, AbasComandosEAlteracoesPendentes) {
    TVornDPTesteAbas p(sessao);
    p.CriarTab("tabPlano", "Plano de Contas");
    p.CriarTab("tabHistorico", "Históricos");
    // Tab names are compared without regard to case, so "TABPLANO" clashes with "tabPlano". The
    // size check that follows shows the rejected call left no half-added tab behind.
    EXPECT_THROW(p.CriarTab("TABPLANO", "Outra"), ENError);
    ASSERT_EQ(p.Abas().size(), 2u);
    EXPECT_EQ(p.Abas()[1].caption, "Históricos");

    // Off until the unit switches them on.
    EXPECT_FALSE(p.ActGravar().Visible());
    // A command that is switched off is refused with false instead of an exception. The later
    // count of exactly 1 confirms that this call never reached actGravarExecute.
    EXPECT_FALSE(p.ExecutarAction("actGravar"));
    p.SetActionGravar(true);
    p.SetActionCancelar(true);
    EXPECT_TRUE(p.ActCancelar().Enabled());

    p.SetTemAlteracao(true);
    EXPECT_TRUE(p.pTeveAlteracao());
    EXPECT_TRUE(p.ExecutarAction("ACTGRAVAR"));
    EXPECT_EQ(p.gravacoes, 1);
    EXPECT_FALSE(p.pTeveAlteracao());
    // Saving has just cleared the pending flag, so it is raised again to give cancel something to
    // clear. Cancel must drop it without passing through the save handler, hence gravacoes staying
    // at 1.
    p.SetTemAlteracao(true);
    EXPECT_TRUE(p.ExecutarAction("actCancelar"));
    EXPECT_FALSE(p.pTeveAlteracao());
    EXPECT_EQ(p.gravacoes, 1);
}

// ---- Grids ----

const DeclaracaoProcesso kGrade{
    .caption = "Consulta",
    .resultados = {{.nome = "cdsSaldo", .campos = {{.nome = "CONTA", .tipo = TipoCampo::Integer}}},
                   {.nome = "cdsDetalhe", .campos = {{.nome = "LINHA", .tipo = TipoCampo::Integer}}}},
};
// Declares no resultados, which leaves a grid process with nothing to use as its main grid.
const DeclaracaoProcesso kSemResultado{.caption = "Sem resultado"};

TEST_F(VariantesTest, GradePrincipalEOpcoes) {
    TnDMPowerParamcxGrid p(sessao, kGrade);
    // Addresses are compared, so this checks for the very same dataset object and not an equal
    // one. With nothing chosen, the first declared result is the main grid.
    EXPECT_EQ(&p.GridPrincipal(), &p.Componente<TnClientDataSet>("cdsSaldo"));
    p.SetGridPrincipal("CDSDETALHE");
    EXPECT_EQ(&p.GridPrincipal(), &p.Componente<TnClientDataSet>("cdsDetalhe"));
    // A failed lookup must not disturb the current choice: after the exception cdsDetalhe, picked
    // above under different casing, is still the main grid.
    EXPECT_THROW(p.SetGridPrincipal("cdsNada"), ENError);
    EXPECT_EQ(&p.GridPrincipal(), &p.Resultado("cdsDetalhe"));
    EXPECT_TRUE(p.GridPrincipal().Active());

    EXPECT_TRUE(p.DBGridReadOnly());
    p.SetDBGridReadOnly(false);
    p.SetDBGridOrdenar(false);
    p.SetDBGridMoverColuna(false);
    EXPECT_FALSE(p.DBGridReadOnly());
    EXPECT_FALSE(p.DBGridOrdenar());
    EXPECT_FALSE(p.DBGridMoverColuna());

    // Construction stands outside the EXPECT_THROW on purpose: a process without results can be
    // created, and the error comes only when its main grid is asked for.
    TnDMPowerParamGrid vazio(sessao, kSemResultado);
    EXPECT_THROW(vazio.GridPrincipal(), ENError);
}

// ---- Wizard ----

Textos& EventosVariantes() {
    // The log is a function-local static because the wizard creates the steps itself from their
    // class names, and because it must still be readable after they are destroyed. It keeps its
    // contents between tests, so a test has to clear it before comparing.
    static Textos eventos;
    return eventos;
}

const DeclaracaoProcesso kPassoUm{
    .caption = "Parâmetros",
    .itens = {{.alias = "pArquivo", .caption = "Arquivo", .requerido = true}},
};
const DeclaracaoProcesso kPassoDois{.caption = "Relacionar"};
const DeclaracaoProcesso kWizard{.caption = "Importar Dados"};

class TVornDPTestePassoUm : public TnDMPowerParam, public IWizardItem {
public:
    explicit TVornDPTestePassoUm(Sessao& s) : TnDMPowerParam(s, kPassoUm) {}
    IWizardControl* controle = nullptr;

    // Also called with null when the step is detached, which is logged separately so the test can
    // see the teardown. The other methods use controle unchecked and rely on a non-null call
    // having come first.
    void SetControl(IWizardControl* c) override {
        controle = c;
        EventosVariantes().push_back(c ? "um:control" : "um:sem control");
    }
    void Show() override { EventosVariantes().push_back("um:show"); }
    void Hide() override { EventosVariantes().push_back("um:hide"); }
    // Logging comes before ValidarDado, so a rejected attempt still leaves "um:next" but no
    // "um:hide". Validation comes before publishing: if pArquivo is empty the exception leaves the
    // wizard with neither parameters nor dataset from this step.
    void DoNextItem() override {
        EventosVariantes().push_back("um:next");
        ValidarDado();
        for (const auto& [alias, valor] : Painel().GetControlValues())
            controle->SetParametro(alias, valor);
        // A single posted row is enough: step two logs the record count, so "dois:show plano.txt
        // 1" proves that both the parameter and this dataset crossed over.
        auto ds = std::make_shared<TnClientDataSet>();
        ds->AddField("LINHA", TipoCampo::Integer);
        ds->CreateDataSet();
        ds->Append();
        ds->FieldByName("LINHA").SetValue(1);
        ds->Post();
        controle->SetDataSet("Relacao", ds);
    }
};

class TVornDPTestePassoDois : public TnDMPowerParam, public IWizardItem {
public:
    explicit TVornDPTestePassoDois(Sessao& s) : TnDMPowerParam(s, kPassoDois) {}
    IWizardControl* controle = nullptr;
    bool recusarSaida = false;
    bool pedirProximoNoNext = false;

    void SetControl(IWizardControl* c) override { controle = c; }
    void Show() override {
        // Both lookups use a different casing from the one step one stored ("Relacao",
        // "pArquivo"), so they depend on case-insensitive names. A missing dataset would be logged
        // as -1, distinct from an empty one, which gives 0.
        const auto ds = controle->GetDataSet("RELACAO");
        EventosVariantes().push_back("dois:show " + controle->GetParametro("PARQUIVO") + " " +
                                     std::to_string(ds ? ds->RecordCount() : -1));
    }
    void Hide() override {
        EventosVariantes().push_back("dois:hide");
        // The event is logged before Abort, so a refused exit appears in the log just like an
        // accepted one; only the wizard's index tells them apart.
        if (recusarSaida) Abort();
    }
    void DoNextItem() override {
        EventosVariantes().push_back("dois:next");
        // A request made while the wizard is already moving changes nothing.
        if (pedirProximoNoNext) controle->ProximoPasso();
    }
};

class TVornDPTesteWizard : public TnDMPowerParamWizard {
public:
    explicit TVornDPTesteWizard(Sessao& s) : TnDMPowerParamWizard(s, kWizard) {}
    std::string GetTituloWizard() const override { return "Importar - Assistente"; }

protected:
    // The order of these calls fixes the step indexes 0, 1 and 2 that the test checks. AddDP marks
    // an entry as a process and AddDM does not, which is what the processo flag reports.
    void CriarListaDM() override {
        TnDMPowerParamWizard::CriarListaDM();
        AddDP("TVornDPTestePassoUm", "Configurar", true);
        AddDP("TVornDPTestePassoDois", "Relacionar", false);
        AddDM("TVornDMTesteGrupo", "Grupos", false, true);
    }
};

// These names must match the strings given to AddDP and CriarDMComo, since the classes are found
// by text. Registration happens during static initialization, before any test runs.
static const RegistrarClasse<TVornDPTestePassoUm> regPassoUm{"TVornDPTestePassoUm"};
static const RegistrarClasse<TVornDPTestePassoDois> regPassoDois{"TVornDPTestePassoDois"};
static const RegistrarClasse<TVornDPTesteWizard> regWizard{"TVornDPTesteWizard"};

TEST_F(VariantesTest, AssistenteNavegaPelosPassos) {
    auto& con = sessao.GetConexao();
    GarantirEsquema(con, teste::TabelasTesteGrupo());
    // The last step's RecordCount of 1 rests on this row, so it has to be in place before that
    // step is shown.
    con.ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 1, 'Papelaria', 1)");
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    EventosVariantes().clear();

    auto& w = CriarDMComo<TVornDPTesteWizard>("TVornDPTesteWizard");
    EXPECT_EQ(w.GetTituloWizard(), "Importar - Assistente");
    ASSERT_EQ(w.Passos().size(), 3u);
    EXPECT_TRUE(w.Passos()[0].processo);
    EXPECT_TRUE(w.Passos()[0].exibirParametros);
    EXPECT_FALSE(w.Passos()[1].exibirParametros);
    EXPECT_FALSE(w.Passos()[2].processo);
    EXPECT_EQ(w.Ativo().classe, "TVornDPTestePassoUm");
    EXPECT_EQ(EventosVariantes(), (Textos{"um:control", "um:show"}));
    // The cast goes from the module pointer to the concrete step, giving the test access to its
    // public controle and its parameters.
    auto* um = dynamic_cast<TVornDPTestePassoUm*>(w.Ativo().modulo);
    ASSERT_NE(um, nullptr);
    EXPECT_EQ(um->controle, &w);

    // The step's own checks keep the wizard where it is.
    EXPECT_THROW(w.Avancar(), EnParam);
    EXPECT_EQ(w.IndiceAtivo(), 0u);
    um->Param("pArquivo").SetValue("plano.txt");
    EXPECT_TRUE(w.Avancar());
    EXPECT_EQ(w.IndiceAtivo(), 1u);
    EXPECT_EQ(w.GetParametro("parquivo"), "plano.txt");
    EXPECT_TRUE(w.TemParametro("PARQUIVO"));
    EXPECT_EQ(w.GetParametro("pNada"), "");

    auto* dois = dynamic_cast<TVornDPTestePassoDois*>(w.Ativo().modulo);
    ASSERT_NE(dois, nullptr);
    dois->recusarSaida = true;
    // Here the refusal comes from Hide, after DoNextItem has already succeeded. The index must
    // therefore change only once Hide has returned.
    EXPECT_THROW(w.Avancar(), EAbort);
    EXPECT_EQ(w.IndiceAtivo(), 1u);
    dois->recusarSaida = false;
    dois->pedirProximoNoNext = true;
    // DoNextItem calls ProximoPasso again from inside this move. The nested request must be
    // ignored: the log shows one further "dois:next", not a second round.
    w.ProximoPasso();
    EXPECT_EQ(w.IndiceAtivo(), 2u);
    // A register step opens its rows when shown.
    auto* grupos = dynamic_cast<TnDMClientDataSet*>(w.Ativo().modulo);
    ASSERT_NE(grupos, nullptr);
    EXPECT_TRUE(grupos->CDS().Active());
    EXPECT_EQ(grupos->CDS().RecordCount(), 1);
    // On the last step there is nowhere to go, which is reported as false and not as an exception.
    EXPECT_FALSE(w.Avancar());
    EXPECT_EQ(w.IndiceAtivo(), 2u);

    EXPECT_TRUE(w.Voltar());
    // "um:next" appears twice because the first attempt failed validation, and the "dois:next",
    // "dois:hide" pair appears twice because the first exit was aborted. The grupos step writes
    // nothing here. Going back calls Show again, and its "plano.txt 1" shows that the shared
    // values outlive the move.
    EXPECT_EQ(EventosVariantes(),
              (Textos{"um:control", "um:show", "um:next", "um:next", "um:hide", "dois:show plano.txt 1",
                      "dois:next", "dois:hide", "dois:next", "dois:hide", "dois:show plano.txt 1"}));

    // Destroying the wizard takes its steps along, so w, um, dois and grupos must not be used
    // after this line. Only step one logs its detachment, which makes "um:sem control" the last
    // entry.
    DestruirDM("TVornDPTesteWizard");
    EXPECT_EQ(EventosVariantes().back(), "um:sem control");
    EXPECT_EQ(FindGlobalDataModule("TVornDPTestePassoUm"), nullptr);
}

// ---- Work area ----

const DeclaracaoProcesso kArea{
    .caption = "Área de Teste",
    .menus = {{.categoria = "00 Áreas de Trabalho", .caption = "Área de Teste", .ordem = 90}},
};

class TVornDPTesteArea : public TnDMPowerParamAreaTrabalho {
public:
    explicit TVornDPTesteArea(Sessao& s) : TnDMPowerParamAreaTrabalho(s, kArea) {}
    std::string GetDescricaoArea() const override { return "Tudo sobre o teste."; }
    std::uint32_t GetMenuColor() const override { return 0xDC5D34; }
};

class TVornDPTesteAreaExplicita : public TnDMPowerParamAreaTrabalho {
public:
    explicit TVornDPTesteAreaExplicita(Sessao& s) : TnDMPowerParamAreaTrabalho(s, kArea) {}
    // Replaces the inherited menu building entirely, as the base version is not called. Each call
    // returns the new node and the next is chained on it. AddItem on a group adds a child, but on
    // a leaf it adds a sibling, so "Vincular Contas" lands beside "Configurar Importação". Add
    // places a group beside the node it is called on, so "Relatórios" is not nested in
    // "Importação". Calling on raiz returns to the top level.
    void CreateMenuItems(TnMenu& raiz) override {
        auto* no = &raiz.Add("Configurações");
        no = &no->AddItem("Configurar Importação", "TVornDMCfg");
        no = &no->AddItem("Vincular Contas", "TVornDMBancoConta");
        no = &raiz.AddItem("Relacionamento", "TVornDMRelacao");
        no = &no->AddItem("Duplicar", "TVornDPDuplicar");
        no = &no->Add("Importação", "TVornDPImportacao");
        no = &no->Add("Relatórios");
        no->AddItem("Extrato", "VornRRExtrato");
    }
};

// Members: screens whose menu entry names the area.
const DeclaracaoProcesso kMembroCadastro{
    .menus = {{.categoria = "00 Áreas de Trabalho\\90 Área de Teste\\01 Cadastros",
               .caption = "Contas",
               .ordem = 2,
               .classeAreaTrabalho = "TVornDPTesteArea"}}};
// Two variations on the previous member: the area class is written without its leading T and must
// still match, and ordem 1 must put "Bancos" ahead of "Contas" (ordem 2) although it is registered
// later.
const DeclaracaoProcesso kMembroCadastro2{
    .menus = {{.categoria = "00 Áreas de Trabalho\\90 Área de Teste\\01 Cadastros",
               .caption = "Bancos",
               .ordem = 1,
               .classeAreaTrabalho = "VornDPTesteArea"}}};
const DeclaracaoProcesso kMembroConsulta{
    .menus = {{.categoria = "00 Áreas de Trabalho\\90 Área de Teste\\02 Consultas",
               .caption = "Saldos",
               .classeAreaTrabalho = "TVornDPTesteArea"}}};
// The category stops at the area itself, with no subgroup after it, so the entry becomes a
// top-level leaf of the area's menu.
const DeclaracaoProcesso kMembroArea{.menus = {{.categoria = "00 Áreas de Trabalho\\90 Área de Teste",
                                                .caption = "Visão Geral",
                                                .classeAreaTrabalho = "TVornDPTesteArea"}}};
// Names no area and sits in another category; it is the control case that must stay out of the
// menu.
const DeclaracaoProcesso kForaDaArea{.menus = {{.categoria = "30 Consultas", .caption = "Outra"}}};

// One class serves five registered names. The menu entries come from the actions given at
// registration, so the declaration passed to this constructor has no bearing on them.
class TVornDPTesteMembro : public TnDMPowerParam {
public:
    explicit TVornDPTesteMembro(Sessao& s) : TnDMPowerParam(s, kForaDaArea) {}
};

// AcoesDoProcesso reads the declaration during static initialization, which runs top to bottom
// within a source file. The declarations used by these registrations must therefore stay above
// them.
static const RegistrarClasse<TVornDPTesteArea> regArea{"TVornDPTesteArea", "TnDMPowerParamAreaTrabalho",
                                                       AcoesDoProcesso(kArea, "TVornDPTesteArea")};
static const RegistrarClasse<TVornDPTesteAreaExplicita> regAreaExplicita{"TVornDPTesteAreaExplicita"};
static const RegistrarClasse<TVornDPTesteMembro> regMembro1{
    "TVornDPTesteMembroContas", {}, AcoesDoProcesso(kMembroCadastro, "TVornDPTesteMembroContas")};
static const RegistrarClasse<TVornDPTesteMembro> regMembro2{
    "TVornDPTesteMembroBancos", {}, AcoesDoProcesso(kMembroCadastro2, "TVornDPTesteMembroBancos")};
static const RegistrarClasse<TVornDPTesteMembro> regMembro3{
    "TVornDPTesteMembroSaldos", {}, AcoesDoProcesso(kMembroConsulta, "TVornDPTesteMembroSaldos")};
static const RegistrarClasse<TVornDPTesteMembro> regMembro4{
    "TVornDPTesteMembroVisao", {}, AcoesDoProcesso(kMembroArea, "TVornDPTesteMembroVisao")};
static const RegistrarClasse<TVornDPTesteMembro> regMembro5{
    "TVornDPTesteMembroFora", {}, AcoesDoProcesso(kForaDaArea, "TVornDPTesteMembroFora")};

// "caption [classe]" per node, children indented, groups marked with '+'.
Textos Nos(const TnMenu& no, int nivel = 0) {
    Textos linhas;
    for (const auto& item : no.Itens()) {
        // For example, a leaf at nivel 1 with caption "Bancos" gets two spaces, no '+', and its
        // class in brackets. A group without a class prints as just "+Cadastros".
        linhas.push_back(std::string(static_cast<std::size_t>(nivel) * 2, ' ') +
                         (item->EhGrupo() ? "+" : "") + item->Caption() +
                         (item->Classe().empty() ? "" : " [" + item->Classe() + "]"));
        // Children follow directly after their parent, so the flat list captures nesting as well
        // as order. The recursive result is a temporary, so its strings can be moved out.
        for (auto& l : Nos(*item, nivel + 1))
            linhas.push_back(std::move(l));
    }
    return linhas;
}

TEST_F(VariantesTest, AreaDeTrabalhoMontaOMenuDasAcoesQueANomeiam) {
    auto& area = CriarDMComo<TnDMPowerParamAreaTrabalho>("TVornDPTesteArea");
    EXPECT_EQ(area.GetTituloArea(), "Área de Teste");
    EXPECT_EQ(area.GetDescricaoArea(), "Tudo sobre o teste.");
    EXPECT_EQ(area.GetUrlAjuda(), "");
    EXPECT_EQ(area.GetMenuColor(), 0xDC5D34u);
    const auto menu = area.MontarMenuArea();
    EXPECT_EQ(
        Nos(*menu),
        (Textos{"Visão Geral [TVornDPTesteMembroVisao]", "+Cadastros", "  Bancos [TVornDPTesteMembroBancos]",
                "  Contas [TVornDPTesteMembroContas]", "+Consultas", "  Saldos [TVornDPTesteMembroSaldos]"}));
    // Index 1 is the "Cadastros" group, since the leaf "Visão Geral" comes first. The ordering
    // prefix "01" of the category is gone from the caption, and the two items are Bancos and
    // Contas.
    const auto detalhe = area.CarregarDetalhe(*menu->Itens()[1]);
    EXPECT_EQ(detalhe["caption"], "Cadastros");
    EXPECT_EQ(detalhe["itens"].size(), 2u);
}

TEST_F(VariantesTest, MenuExplicitoEncadeadoEOrdenado) {
    auto& area = CriarDMComo<TnDMPowerParamAreaTrabalho>("TVornDPTesteAreaExplicita");
    // This area does not override GetMenuColor, so the default applies.
    EXPECT_EQ(area.GetMenuColor(), kCorMenuAreaPadrao);
    auto menu = area.MontarMenuArea();
    EXPECT_EQ(Nos(*menu), (Textos{"+Configurações", "  Configurar Importação [TVornDMCfg]",
                                  "  Vincular Contas [TVornDMBancoConta]", "Relacionamento [TVornDMRelacao]",
                                  "Duplicar [TVornDPDuplicar]", "+Importação [TVornDPImportacao]",
                                  "+Relatórios", "  Extrato [VornRRExtrato]"}));
    EXPECT_EQ(menu->ParaJson()["itens"][0]["grupo"], true);
    menu->OrdenarItens();
    EXPECT_EQ(Nos(*menu)[0], "+Configurações");
    EXPECT_EQ(Nos(*menu)[3], "Duplicar [TVornDPDuplicar]");
    EXPECT_EQ(Nos(*menu)[4], "+Importação [TVornDPImportacao]");
}

} // namespace
} // namespace fw
