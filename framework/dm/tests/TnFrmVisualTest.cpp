// The base form: life cycle, toolbar bound to actions, popups copied from the menu, status bar, keys and
// the JSON the client renders.

#include "framework/dm/TnFrmVisual.h"
#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/dm/TnAction.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Records the hooks the base form calls, in order, so that a whole life cycle can be compared with
// one expected list. Each override appends a word to eventos, and podeFechar decides the answer
// CloseQuery gives. The later tests use the plain form: one binds toolbar buttons to an action,
// the other fills the status bar and a popup and compares them with the JSON.
class FormRegistrado : public TnFrmVisual {
public:
    using TnFrmVisual::TnFrmVisual;
    std::vector<std::string> eventos;
    bool podeFechar = true;

protected:
    void FormCreate() override { eventos.push_back("create"); }
    void FormShow() override { eventos.push_back("show"); }
    void FormClose() override { eventos.push_back("close"); }
    void FormDestroy() override { eventos.push_back("destroy"); }
    bool CloseQuery() override {
        eventos.push_back("query");
        return podeFechar;
    }
    // The sign tells insertion from removal, so adding and removing edtA leaves "+edtA" and
    // "-edtA" in the log.
    void Notification(TnControle& c, OperacaoControle op) override {
        eventos.push_back((op == OperacaoControle::Inserido ? "+" : "-") + c.Nome());
    }
    bool FormKeyDown(const EventoTecla& tecla) override {
        // The return value is what PressionarTecla hands back: true for a key consumed here, false
        // for one left alone, which is also not logged.
        if (tecla.Eh(Tecla::F5) || tecla.Caractere() == U'ç') {
            eventos.push_back(tecla.Eh(Tecla::F5) ? "F5" : "ç");
            return true;
        }
        return false;
    }
};

TEST(TnFrmVisualTest, CicloDeVida) {
    FormRegistrado form("FrmTeste", "Teste");
    EXPECT_EQ(form.Estado(), EstadoForm::Novo);
    form.Mostrar();
    // Showing an open form runs FormShow again but not FormCreate, which is why the expected list
    // has one "create" and two "show".
    form.Mostrar();
    EXPECT_EQ(form.Estado(), EstadoForm::Aberto);

    // A refused close stops after the query: the state stays Aberto and FormClose does not run.
    form.podeFechar = false;
    EXPECT_FALSE(form.Fechar());
    EXPECT_EQ(form.Estado(), EstadoForm::Aberto);
    form.podeFechar = true;
    EXPECT_TRUE(form.Fechar());
    EXPECT_EQ(form.Estado(), EstadoForm::Fechado);
    EXPECT_TRUE(form.Fechar()); // already closed: nothing asked

    // The control tree still accepts changes after the form is closed, and the notifications still
    // reach it.
    form.Raiz().Criar<TnControle>(tipo_controle::Edit, "edtA");
    form.Raiz().Remover("edtA");
    EXPECT_TRUE(form.PressionarTecla({.tecla = Tecla::F5}));
    EXPECT_TRUE(form.PressionarTecla({.tecla = U'ç'}));
    EXPECT_FALSE(form.PressionarTecla({.tecla = Tecla::Esc, .ctrl = true}));

    form.Destruir();
    // The second call adds nothing: "destroy" appears once in the list.
    form.Destruir();
    EXPECT_EQ(form.Estado(), EstadoForm::Destruido);
    EXPECT_THROW(form.Mostrar(), ENError);
    // The two "query" entries are the refused close and the accepted one; only the latter is
    // followed by "close". The third Fechar returned true without leaving a trace.
    EXPECT_EQ(form.eventos, (std::vector<std::string>{"create", "show", "show", "query", "query", "close",
                                                      "+edtA", "-edtA", "F5", "ç", "destroy"}));

    // Destroying an open form closes it without asking.
    FormRegistrado aberto("FrmOutro");
    aberto.Mostrar();
    aberto.podeFechar = false;
    aberto.Destruir();
    EXPECT_EQ(aberto.eventos, (std::vector<std::string>{"create", "show", "close", "destroy"}));
}

TEST(TnFrmVisualTest, BarraDeFerramentasSegueAAcao) {
    TnFrmVisual form("FrmTeste");
    int executou = 0;
    TnAction gravar("actGravar", "Gravar", [&](TnAction&) { ++executou; });
    gravar.SetHint("Gravar as alterações");
    // Caption and hint are passed empty, so the button shows those of the action: "Gravar" and
    // "Gravar as alterações" in the JSON below.
    auto& botao = form.CriarToolButton("btnGravar", {}, {}, &gravar);
    form.CriarToolButton("btnAjuda", "Ajuda", "Abre a ajuda");

    EXPECT_EQ(form.Achar("BTNGRAVAR"), &botao);
    EXPECT_THROW(form.CriarToolButton("btnGravar", "x", "y"), ENError);
    // Names are unique over toolbar and control tree together, ignoring case: a panel called pnlA
    // blocks a button called PNLA.
    form.Raiz().Criar<TnControle>(tipo_controle::Panel, "pnlA");
    EXPECT_THROW(form.CriarToolButton("PNLA", "x", "y"), ENError);

    EXPECT_TRUE(form.ClicarToolButton("btnGravar"));
    EXPECT_FALSE(form.ClicarToolButton("btnAjuda")); // no action
    EXPECT_THROW(form.ClicarToolButton("btnNada"), ENError);
    // The button has no enabled state of its own here: disabling the action makes the click return
    // false, keeps executou at 1 and turns "habilitado" to false in the JSON.
    gravar.SetEnabled(false);
    EXPECT_FALSE(form.ClicarToolButton("btnGravar"));
    EXPECT_EQ(executou, 1);

    const auto json = form.ParaJson();
    EXPECT_EQ(json["toolbar"][0], (nlohmann::json{{"tipo", "ToolButton"},
                                                  {"nome", "btnGravar"},
                                                  {"acao", "actGravar"},
                                                  {"caption", "Gravar"},
                                                  {"hint", "Gravar as alterações"},
                                                  {"habilitado", false}}));
    EXPECT_EQ(json["toolbar"][1]["caption"], "Ajuda");
    EXPECT_FALSE(json["toolbar"][1].contains("acao"));
}

TEST(TnFrmVisualTest, StatusEPopupCopiadoDoMenu) {
    TnFrmVisual form("FrmTeste", "Teste");
    // Writing panel 2 first grows the bar to three panels, with the skipped ones empty. Reading
    // index 9 gives an empty text and adds no panel, as the three-entry status array at the end
    // confirms.
    form.SetStatusPanel(2, "Empresa 1");
    form.SetStatusPanel(0, "Consultando");
    EXPECT_EQ(form.QtdStatusPanels(), 3u);
    EXPECT_EQ(form.StatusPanel(1), "");
    EXPECT_EQ(form.StatusPanel(9), "");

    NoMenu raiz;
    raiz.acoes = {{.caption = "Lançamentos", .nome = "actLcto"},
                  {.caption = "Saldos", .nome = "actSaldo", .separador = true},
                  {.caption = "Restrito", .nome = "actRestrito"}};
    // Sub-actions hang on the hash of their parent action's name and come out as "itens" nested
    // under that action.
    raiz.subAcoes[GetHashComp("actLcto")] = {{.caption = "Importar", .nome = "actImportar"}};
    NoMenu cadastros{.segmento = "10 Cadastros"};
    cadastros.acoes = {{.caption = "Contas", .nome = "actConta"}};
    NoMenu vazio{.segmento = "20 Vazio"};
    vazio.acoes = {{.caption = "Só restrito", .nome = "actRestrito2"}};
    raiz.filhos = {cadastros, vazio};

    auto& popup = form.CriarPopup("popGrid");
    EXPECT_THROW(form.CriarPopup("POPGRID"), ENError);
    // Items added by hand stay in front; CopiarDeMenu appends to them.
    popup.Adicionar("Copiar", "actCopiar");
    popup.AdicionarSeparador();
    // The predicate sees one action at a time and drops actRestrito and actRestrito2. The second
    // was the only action of "20 Vazio", so that group is left out altogether.
    popup.CopiarDeMenu(raiz, [](const AcaoMenu& a) { return a.nome.find("Restrito") == std::string::npos; });
    EXPECT_EQ(form.Popup("popgrid"), &popup);

    const nlohmann::json itens = nlohmann::json::parse(R"([
        {"caption": "Copiar", "acao": "actCopiar"},
        {"separador": true},
        {"caption": "Lançamentos", "acao": "actLcto", "itens": [{"caption": "Importar", "acao": "actImportar"}]},
        {"separador": true},
        {"caption": "Saldos", "acao": "actSaldo"},
        {"caption": "Cadastros", "itens": [{"caption": "Contas", "acao": "actConta"}]}
    ])");
    const auto json = form.ParaJson();
    EXPECT_EQ(json["popups"][0]["itens"], itens);
    EXPECT_EQ(json["status"], (nlohmann::json{"Consultando", "", "Empresa 1"}));
    EXPECT_EQ(json["caption"], "Teste");
    // The form was never shown, so its JSON carries the initial state.
    EXPECT_EQ(json["estado"], "Novo");
    EXPECT_EQ(json["controles"]["nome"], "FrmTeste");
}

} // namespace
} // namespace fw
