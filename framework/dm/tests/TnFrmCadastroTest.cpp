// The maintenance forms over real screens (TelasTesteGrupo and a grouped screen of this file) on a real
// database: editors per field, pages by group, required marks, details as tabs, toolbar, status bar,
// closing with changes, the session's open forms and modal forms.

#include "framework/dm/TnFrmCadastro.h"
#include "framework/base/Erros.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnFraCtrlDBEdit.h"
#include "framework/dm/TnFraCtrlLink.h"
#include "framework/dm/TnFrmCadGrid.h"
#include "framework/dm/TnFrmCadScrollBox.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/TnPageControl.h"
#include "framework/dm/tests/TelasTesteGrupo.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using teste::TVornDMTesteGrupo;
using Textos = std::vector<std::string>;

// The groups again, with the fields in groups and a lookup on the group code.
const DeclaracaoTela kDeclPaginas{
    .tabela = "TESTEGRUPO",
    .sql =
        "SELECT G.CODIGOEMPRESA, G.CODIGOGRUPO, G.DESCRICAO, G.ATIVO, UPPER(G.DESCRICAO) AS DESCRMAIUSCULA "
        "FROM TESTEGRUPO G /*SELECAO*/ ORDER BY G.CODIGOGRUPO",
    .alias = "G",
    .chave = "CODIGOEMPRESA;CODIGOGRUPO",
    .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
               {.nome = "CODIGOGRUPO",
                .definicao = TnFieldDefinicao{.caption = "Grupo",
                                              .tipo = TipoCampo::Smallint,
                                              .classeConsulta = "VornDCTesteGrupo",
                                              .camposChave = "CODIGOEMPRESA;CODIGOGRUPO",
                                              .campoResultado = "DESCRICAO"}},
               {.nome = "DESCRICAO",
                .definicao = TnFieldDefinicao{.caption = "Descrição",
                                              .hint = "Nome do grupo",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 60,
                                              .captionGrupo = "Dados"}},
               {.nome = "ATIVO",
                .definicao = TnFieldDefinicao{.caption = "Ativo",
                                              .tipo = TipoCampo::Smallint,
                                              .listaValores = "Sim=1;Não=0",
                                              .captionGrupo = "Situação",
                                              .controle = TipoControle::CheckBox}},
               {.nome = "DESCRMAIUSCULA",
                .definicao = TnFieldDefinicao{.caption = "Em maiúsculas",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 60,
                                              .captionGrupo = "dados"},
                .readOnly = true}},
    .verificaSelecao = "CodigoEmpresa",
};

class TVornDMTesteGrupoPaginas : public TnDMClientDataSet {
public:
    explicit TVornDMTesteGrupoPaginas(Sessao& s) : TnDMClientDataSet(s, kDeclPaginas) {}
};
const RegistrarClasse<TVornDMTesteGrupoPaginas> regPaginas{"TVornDMTesteGrupoPaginas"};

// The kind, caption and marks of the editors, by name.
struct EditorEsperado {
    const char* nome;
    const char* tipo;
    const char* caption;
    bool requerido, somenteLeitura;
};

// SetUp writes the rows the tests count on: in company 1, group 1 Papelaria has Caneta and Lápis,
// and group 2 Limpeza has Sabão.
class TnFrmCadastroTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(con, teste::TabelasTesteGrupo());
        for (const auto& [grupo, descricao] :
             std::vector<std::pair<int, const char*>>{{1, "Papelaria"}, {2, "Limpeza"}})
            con.ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, :pG, :pD, 1)", {grupo, descricao});
        for (const auto& [chave, grupo, descricao] : std::vector<std::tuple<int, int, const char*>>{
                 {1, 1, "Caneta"}, {2, 1, "Lápis"}, {3, 2, "Sabão"}})
            con.ExecuteDirect("INSERT INTO TESTEITEM VALUES (:pC, 1, :pG, :pD, 1.00)",
                              {chave, grupo, descricao});
        // Keys 1 to 3 were written by hand without the sequence, so it is moved to 100 to keep
        // generated keys clear of them.
        con.AtualizarSequence("SEQ_TESTEITEM", 100);
        // The session takes ownership of the dialogs, so a raw pointer is kept first to let a test
        // script the answers. It is valid only while the session holds this object.
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // The grouped screen names CodigoEmpresa in verificaSelecao, so the parameter is set
        // before any module is opened; 1 matches the rows above.
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }

    // Creates the module by its registered class name and opens it. The caller gets a reference it
    // does not own, which is dead once DestruirDM has run for that class.
    template <class T> T& Abrir(std::string_view classe) {
        auto& dm = CriarDMComo<T>(classe);
        dm.Abrir();
        return dm;
    }

    // A failed ASSERT ends this helper but not the test that called it, so the editors listed
    // after a missing one go unchecked. The trace adds the editor's name to a failure, since the
    // same lines serve every entry.
    static void ConferirEditores(TnFrmCadastro& form, const std::vector<EditorEsperado>& esperados) {
        for (const auto& e : esperados) {
            SCOPED_TRACE(e.nome);
            auto* editor = form.Achar(e.nome);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->Tipo(), e.tipo);
            EXPECT_EQ(editor->Caption(), e.caption);
            EXPECT_EQ(editor->Requerido(), e.requerido);
            EXPECT_EQ(editor->ReadOnly(), e.somenteLeitura);
        }
    }

    static Textos Nomes(const TnControle& container) {
        Textos nomes;
        for (std::size_t i = 0; i < container.QtdFilhos(); ++i)
            nomes.push_back(container.Filho(i).Nome());
        return nomes;
    }

    // The order matters: the session uses a connection from the database, the scope needs the
    // session, and con and forms are references obtained from it. Destruction runs backwards, so
    // the session goes before the database.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
    FormulariosAbertos& forms = sessao.Servico<FormulariosAbertos>();
};

TEST_F(TnFrmCadastroTest, EditoresPorCampoEDetalhesEmAbas) {
    auto& dm = Abrir<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    auto* form = dynamic_cast<TnFrmCadastro*>(&ShowForm(dm));
    ASSERT_NE(form, nullptr);
    // The leading T of the class name is replaced by Frm: TVornDMTesteGrupo gives
    // FrmVornDMTesteGrupo.
    EXPECT_EQ(form->Nome(), "FrmVornDMTesteGrupo");
    EXPECT_EQ(form->Caption(), "Grupos de teste");

    // No groups: every editor in one panel, in declared order, stacked.
    const auto* painel = form->Raiz().Achar("pnlCampos");
    ASSERT_NE(painel, nullptr);
    EXPECT_EQ(Nomes(*painel), (Textos{"edtCODIGOEMPRESA", "edtCODIGOGRUPO", "edtDESCRICAO", "edtATIVO",
                                      "edtDESCRMAIUSCULA"}));
    EXPECT_EQ(form->Raiz().Achar("pgcCampos"), nullptr);
    ConferirEditores(*form, {{"edtCODIGOEMPRESA", "Link", "Empresa", true, false},
                             {"edtCODIGOGRUPO", "Edit", "Grupo", true, false},
                             {"edtDESCRICAO", "Edit", "Descrição", true, false},
                             {"edtATIVO", "ComboBox", "Ativo", false, false},
                             {"edtDESCRMAIUSCULA", "Edit", "DESCRMAIUSCULA", false, true}});
    // Editor looks up by field name in any case, whereas Achar is given the name of the control,
    // such as edtDESCRICAO.
    auto* descricao = dynamic_cast<TnFraCtrlDBEdit*>(form->Editor("descricao"));
    ASSERT_NE(descricao, nullptr);
    EXPECT_EQ(descricao->Campo(), "DESCRICAO");
    EXPECT_EQ(descricao->Tamanho(), 60);
    EXPECT_EQ(descricao->TabOrder(), 2);
    EXPECT_GT(descricao->Top(), form->Editor("CODIGOGRUPO")->Top());
    EXPECT_EQ(dynamic_cast<TnFraCtrlDBEdit*>(form->Editor("ATIVO"))->Opcoes().size(), 2u);
    // The editors show the current row.
    EXPECT_EQ(descricao->Valor().AsString(), "Papelaria");

    // The items as a tab with a grid of their rows, linked by the declared fields (hidden in the grid).
    auto* paginas = form->PaginasDetalhes();
    ASSERT_NE(paginas, nullptr);
    ASSERT_EQ(paginas->Detalhes().size(), 1u);
    const auto& info = paginas->Detalhes()[0];
    EXPECT_EQ(info.classe, "TVornDMTesteItem");
    EXPECT_EQ(info.camposMestre, (Textos{"CODIGOEMPRESA", "CODIGOGRUPO"}));
    EXPECT_EQ(info.camposDetalhe, info.camposMestre);
    EXPECT_EQ(paginas->TabAtiva(), "tsDetTVornDMTesteItem");
    EXPECT_EQ(paginas->Tabs()[0]->Caption(), "TESTEITEM");
    auto* itens = form->GridDetalhe("TVornDMTesteItem");
    ASSERT_NE(itens, nullptr);
    EXPECT_EQ(itens->Colunas().CamposVisiveis(), (Textos{"CHAVEITEM", "DESCRICAO", "VALOR"}));

    // Reads the grid again at each call, so the same lambda shows the rows before and after the
    // group changes. The sort takes row order out of the comparison, which is about which items
    // belong to the group.
    auto descricoes = [&] {
        Textos t;
        const auto pagina = itens->LinhasJson(0, 10);
        for (const auto& linha : pagina["linhas"])
            t.push_back(linha["valores"]["DESCRICAO"]);
        std::sort(t.begin(), t.end());
        return t;
    };
    EXPECT_EQ(descricoes(), (Textos{"Caneta", "Lápis"}));
    // Moving the master row is enough: group 1 had two items, group 2 has Sabão alone, and the
    // form is not told to refresh.
    dm.CDS().Next();
    EXPECT_EQ(descricoes(), (Textos{"Sabão"}));

    const auto json = form->ParaJson();
    // The details follow the fields in the tree: the root's second child is the page control, its
    // first child is the tab, and that tab's first child is the grid.
    EXPECT_EQ(json["controles"]["filhos"][1]["tipo"], "PageControl");
    EXPECT_EQ(json["controles"]["filhos"][1]["filhos"][0]["filhos"][0]["tipo"], "Grid");
}

TEST_F(TnFrmCadastroTest, GruposViramPaginasOuGroupBoxes) {
    auto& dm = Abrir<TnDMClientDataSet>("TVornDMTesteGrupoPaginas");
    auto& form = dynamic_cast<TnFrmCadastro&>(ShowForm(dm));

    // The hidden field has no editor; groups in order of first use, the caption's case ignored.
    EXPECT_EQ(form.Editor("CODIGOEMPRESA"), nullptr);
    EXPECT_EQ(Nomes(*form.Raiz().Achar("pnlCampos")), (Textos{"edtCODIGOGRUPO"}));
    auto* paginas = dynamic_cast<TnPageControl*>(form.Raiz().Achar("pgcCampos"));
    ASSERT_NE(paginas, nullptr);
    ASSERT_EQ(paginas->Tabs().size(), 2u);
    // The first spelling wins: DESCRICAO declares Dados and DESCRMAIUSCULA declares dados, and
    // both share one page titled Dados.
    EXPECT_EQ(paginas->Tabs()[0]->Caption(), "Dados");
    EXPECT_EQ(Nomes(*paginas->Tabs()[0]), (Textos{"edtDESCRICAO", "edtDESCRMAIUSCULA"}));
    EXPECT_EQ(paginas->Tabs()[1]->Caption(), "Situação");
    EXPECT_EQ(Nomes(*paginas->Tabs()[1]), (Textos{"edtATIVO"}));
    // Tab order starts again on each page, so this editor has 1 as the second on its page,
    // although its field is the last one declared.
    EXPECT_EQ(form.Editor("DESCRMAIUSCULA")->TabOrder(), 1);
    // The editor follows the definition: classeConsulta gives a Link, and controle set to CheckBox
    // wins over the list of values. Of these three, just the key field is marked required.
    ConferirEditores(form, {{"edtCODIGOGRUPO", "Link", "Grupo", true, false},
                            {"edtDESCRICAO", "Edit", "Descrição", false, false},
                            {"edtATIVO", "CheckBox", "Ativo", false, false}});
    EXPECT_EQ(form.Editor("DESCRICAO")->Hint(), "Nome do grupo");
    auto& link = dynamic_cast<TnFraCtrlLink&>(*form.Editor("CODIGOGRUPO"));
    EXPECT_EQ(link.ClasseConsulta(), "VornDCTesteGrupo");
    EXPECT_EQ(link.CampoResultado(), "DESCRICAO");
    EXPECT_EQ(form.PaginasDetalhes(), nullptr);

    // The field's state reaches the editors when the screen is refreshed.
    dm.EdRequiredField("DESCRICAO", true);
    dm.EdVisibleField("DESCRMAIUSCULA", false);
    form.AtualizarTela();
    EXPECT_TRUE(form.Editor("DESCRICAO")->Requerido());
    EXPECT_FALSE(form.Editor("DESCRMAIUSCULA")->Visible());
    // Undone because the forms below use the same module, and the grid expects DESCRMAIUSCULA
    // among its visible columns.
    dm.EdVisibleField("DESCRMAIUSCULA", true);
    ASSERT_TRUE(forms.FecharForm(form));

    // The scrolling variant: group boxes stacked under the ungrouped fields.
    TnFrmCadScrollBox rolagem(dm);
    rolagem.Mostrar();
    const auto* area = rolagem.Raiz().Achar("sbxCampos");
    ASSERT_NE(area, nullptr);
    // The boxes are numbered from 1 in the order the groups first appear, not named after their
    // captions.
    EXPECT_EQ(Nomes(*area), (Textos{"pnlCampos", "gbGrupo1", "gbGrupo2"}));
    EXPECT_EQ(area->Filho(1).Tipo(), "GroupBox");
    EXPECT_EQ(area->Filho(1).Caption(), "Dados");
    EXPECT_EQ(Nomes(area->Filho(2)), (Textos{"edtATIVO"}));
    EXPECT_LT(area->Filho(0).Top() + area->Filho(0).Height(), area->Filho(1).Top());
    EXPECT_LT(area->Filho(1).Top() + area->Filho(1).Height(), area->Filho(2).Top());

    // The grid variant: one column per visible field, the groups as bands.
    TnFrmCadGrid grade(dm);
    grade.Mostrar();
    auto* grid = grade.Grid();
    ASSERT_NE(grid, nullptr);
    // Columns keep the declared order even across bands: ATIVO, of Situação, stands between the
    // two columns of Dados.
    EXPECT_EQ(grid->Colunas().CamposVisiveis(),
              (Textos{"CODIGOGRUPO", "DESCRICAO", "ATIVO", "DESCRMAIUSCULA"}));
    EXPECT_EQ(grid->Colunas().Coluna("DESCRICAO").banda, "Dados");
    EXPECT_EQ(grid->Colunas().Coluna("DESCRMAIUSCULA").banda, "Dados");
    EXPECT_TRUE(grid->Colunas().Coluna("CODIGOGRUPO").requerido);
    EXPECT_EQ(grid->Bandas().size(), 2u);
    EXPECT_EQ(grade.Editor("DESCRICAO"), nullptr);
    // The page asked for holds one row, yet total counts both groups.
    EXPECT_EQ(grid->LinhasJson(0, 1)["total"], 2);
}

TEST_F(TnFrmCadastroTest, BarraDeFerramentasEStatusSeguemODataSet) {
    auto& dm = Abrir<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    auto& form = dynamic_cast<TnFrmCadastro&>(ShowForm(dm));
    // Evaluated anew at each call, because the enabled actions follow the dataset's state: four
    // while browsing, save and cancel while inserting.
    auto habilitadas = [&] {
        Textos t;
        for (std::size_t i = 0; i < form.Acoes().Count(); ++i)
            if (form.Acoes()[i].Enabled()) t.push_back(form.Acoes()[i].Nome());
        return t;
    };
    EXPECT_EQ(form.ToolBar().QtdFilhos(), 6u);
    EXPECT_EQ(habilitadas(), (Textos{"actIncluir", "actAlterar", "actExcluir", "actAtualizar"}));
    EXPECT_EQ(form.StatusPanel(0), "Consultando");
    EXPECT_EQ(form.StatusPanel(1), "Registro 1 de 2");
    EXPECT_FALSE(GetFormInsercao("VornDMTesteGrupo"));

    EXPECT_TRUE(form.ClicarToolButton("btnIncluir"));
    EXPECT_EQ(form.StatusPanel(0), "Incluindo");
    EXPECT_EQ(habilitadas(), (Textos{"actGravar", "actCancelar"}));
    // The class is found with or without its leading T and in any letter case. The answer is true
    // while the module's dataset is inserting and false again after the save.
    EXPECT_TRUE(GetFormInsercao("vornDMTesteGrupo"));
    EXPECT_TRUE(GetFormInsercao("TVornDMTesteGrupo", "nClientDataSet"));
    EXPECT_FALSE(GetFormInsercao("TVornDMTesteItem"));
    // The second name picks a dataset inside the module; one the module does not have throws
    // instead of answering false.
    EXPECT_THROW(GetFormInsercao("TVornDMTesteGrupo", "cdsNada"), ENError);
    EXPECT_FALSE(form.ClicarToolButton("btnIncluir")); // disabled while inserting

    // CODIGOGRUPO is not filled in, and the save must still succeed and bring the count from 2 to
    // 3.
    dm.CDS().FieldByName("CODIGOEMPRESA").SetValue(1);
    dm.CDS().FieldByName("DESCRICAO").SetValue("Ferramentas");
    EXPECT_TRUE(form.ClicarToolButton("btnGravar"));
    EXPECT_EQ(form.StatusPanel(0), "Consultando");
    EXPECT_EQ(dm.CDS().RecordCount(), 3);
    EXPECT_FALSE(GetFormInsercao("TVornDMTesteGrupo"));

    // A refused post leaves the form showing the edit.
    EXPECT_TRUE(form.ClicarToolButton("btnAlterar"));
    dm.CDS().FieldByName("DESCRICAO").SetValue("X");
    // The one-letter description is refused, and the exception leaves the click instead of
    // becoming false, which is the answer for a disabled button. The dataset stays in edit, so a
    // cancel is needed before the form goes back to browsing.
    EXPECT_THROW(form.ClicarToolButton("btnGravar"), EnField);
    EXPECT_EQ(form.StatusPanel(0), "Alterando");
    EXPECT_TRUE(form.ClicarToolButton("btnCancelar"));
    EXPECT_EQ(form.StatusPanel(0), "Consultando");
    EXPECT_EQ(habilitadas(), (Textos{"actIncluir", "actAlterar", "actExcluir", "actAtualizar"}));
}

TEST_F(TnFrmCadastroTest, FecharComAlteracoesPergunta) {
    auto& dm = Abrir<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    auto& form = ShowForm(dm);
    EXPECT_EQ(&ShowForm(dm), &form); // shown again, not a second one
    EXPECT_EQ(forms.Quantidade(), 1u);

    dm.CDS().Edit();
    dm.CDS().FieldByName("DESCRICAO").SetValue("Papelaria e livros");
    // The answer is scripted before the close that asks for it, under the name of the question.
    // Cancel must stop the close and keep the edit, so the next answer meets the same pending
    // change.
    dialogos->Responder("FecharComAlteracoes", TnFrmCadastro::BotaoCancelar);
    EXPECT_FALSE(forms.FecharForm(dm));
    EXPECT_EQ(form.Estado(), EstadoForm::Aberto);
    EXPECT_EQ(dm.CDS().State(), EstadoDataSet::Edit);

    dialogos->Responder("FecharComAlteracoes", TnFrmCadastro::BotaoNao);
    EXPECT_TRUE(forms.FecharForm(dm));
    EXPECT_EQ(forms.Quantidade(), 0u);
    // Answering no discards the change instead of leaving it pending: the field has its old value
    // again and the change count is 0.
    EXPECT_EQ(dm.CDS().FieldByName("DESCRICAO").AsString(), "Papelaria");
    EXPECT_EQ(dm.CDS().ChangeCount(), 0);

    // "Sim" saves before closing.
    ShowForm(dm);
    dm.CDS().Edit();
    dm.CDS().FieldByName("DESCRICAO").SetValue("Papelaria e livros");
    dialogos->Responder("FecharComAlteracoes", TnFrmCadastro::BotaoSim);
    EXPECT_TRUE(forms.FecharForm(dm));
    // Read with separate SQL, because the dataset would show the new text even if it had not
    // reached the database.
    auto rs = con.ExecuteQuery("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOGRUPO = 1");
    EXPECT_EQ(rs->Valor(0, 0).AsString(), "Papelaria e livros");
    EXPECT_TRUE(forms.FecharForm(dm)); // none open
}

// A form a process unit would register for its own modules.
class FrmConfirmacao : public TnFrmVisual {
public:
    // Keeps a reference to the caller's list, which must outlive the form because the form still
    // writes to it when it is destroyed.
    explicit FrmConfirmacao(std::vector<std::string>& eventos)
        : TnFrmVisual("FrmConfirmacao"), eventos_(eventos) {}

protected:
    void FormCreate() override { eventos_.push_back("create"); }
    void FormClose() override { eventos_.push_back("close"); }
    // A virtual call from the base destructor would not reach this override, so a destroy in the
    // log means the hook ran while the whole form still existed.
    void FormDestroy() override { eventos_.push_back("destroy"); }

private:
    std::vector<std::string>& eventos_;
};

TEST_F(TnFrmCadastroTest, ModalEFabricasDeFormulario) {
    TnDM processo(sessao);
    std::vector<std::string> eventos;
    // Returning nullptr declines a module and leaves it to the standard choice, checked further
    // down. The factory captures processo and eventos by reference, and both are declared before
    // reg so that they outlive it.
    RegistrarFormulario reg("FrmConfirmacao", [&](TnDM& dm) -> std::unique_ptr<TnFrmVisual> {
        if (&dm != &processo) return nullptr;
        return std::make_unique<FrmConfirmacao>(eventos);
    });

    // The script stands for the user: the form is open and kept while it runs.
    forms.SetRoteiroModal([&](TnFrmVisual& f) {
        // Looks the form up from inside the modal run, so the log shows both that it was
        // registered for its module and that this happened between create and close.
        eventos.push_back(f.Nome() + (forms.FormDe(processo) == &f ? " aberto" : " perdido"));
        // This value is what ShowFormModal returns below.
        f.SetModalResult(resultado_modal::Ok);
    });
    EXPECT_EQ(ShowFormModal(processo), resultado_modal::Ok);
    EXPECT_EQ(eventos, (Textos{"create", "FrmConfirmacao aberto", "close", "destroy"}));
    EXPECT_EQ(forms.Quantidade(), 0u);

    // Other modules keep their forms: a register gets the maintenance form, any other module a plain one.
    auto& grupos = Abrir<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    // The temporary unique_ptr frees the form at the end of the statement; it is never shown.
    EXPECT_NE(dynamic_cast<TnFrmCadastro*>(CriarFormPara(grupos).get()), nullptr);
    TnDM outro(sessao);
    auto simples = CriarFormPara(outro);
    // Applied to a reference to a polymorphic class, typeid gives the real type of the object, so
    // this demands exactly TnFrmVisual; a dynamic_cast would also accept a form derived from it.
    const TnFrmVisual& formSimples = *simples;
    EXPECT_EQ(typeid(formSimples), typeid(TnFrmVisual));

    // With an empty script nobody answers, and ShowFormModal returns Nenhum instead of waiting.
    forms.SetRoteiroModal({});
    EXPECT_EQ(ShowFormModal(grupos), resultado_modal::Nenhum);
    auto& aberto = ShowForm(grupos);
    EXPECT_EQ(forms.AcharForm("vorndmtestegrupo"), &aberto);
    // One entry: the modal forms and those made by CriarFormPara have left nothing in the list.
    EXPECT_EQ(forms.Abertos(), (std::vector<TnFrmVisual*>{&aberto}));
}

TEST_F(TnFrmCadastroTest, ModuloLiberadoComOFormAbertoLevaOForm) {
    auto& dm = Abrir<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    ShowForm(dm);
    ASSERT_EQ(forms.Quantidade(), 1u);
    // Frees the module, so dm must not be used after this line. The list has to drop the form by
    // itself, with no call to FecharForm.
    DestruirDM("TVornDMTesteGrupo");
    EXPECT_EQ(forms.Quantidade(), 0u);
    EXPECT_EQ(forms.AcharForm("TVornDMTesteGrupo"), nullptr);

    // A form closed first leaves nothing behind for the module's end.
    auto& outro = Abrir<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    // The same class name can be created again after being destroyed. The form is shown and closed
    // in one step, and DestruirDM then meets a module whose form is already gone.
    ASSERT_TRUE(forms.FecharForm(ShowForm(outro)));
    DestruirDM("TVornDMTesteGrupo");
    EXPECT_EQ(forms.Quantidade(), 0u);
}

} // namespace
} // namespace fw
