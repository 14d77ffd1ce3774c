/*
 * Builds a maintenance form from a module's declaration and keeps it in step with the module's
 * dataset. FormCreate lays out the editors, the detail grids and the actions; FormShow and each
 * action then call AtualizarTela, which copies field values and flags into the controls and
 * recomputes the actions and the status bar. Controls are found again by names built from prefixes
 * such as "edt" and "grd", so a prefix must change in both places. The form refers to the module,
 * which must outlive it.
 */
#include "framework/dm/TnFrmCadastro.h"

#include "framework/base/Texto.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnFraCtrlDBEdit.h"
#include "framework/dm/TnFraCtrlLink.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/TnPageControl.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

constexpr int kMargemTnFrmCadastro = 8;
constexpr int kLeftEditor = 128;
constexpr int kAlturaLinhaTnFrmCadastro = 29;
constexpr int kAlturaEditor = 21;
constexpr int kAlturaMemo = 63;
constexpr int kLarguraCaractere = 7;
constexpr int kLarguraMaxima = 420;

std::string NomeForm(const TnDMClientDataSet& dm) {
    const auto& classe = dm.NomeClasse();
    if (classe.empty()) return "FrmCadastro";
    // "TVornDMX" gives "FrmVornDMX"; a name without the leading T is kept whole, as is a lone "T".
    return "Frm" + ((classe.size() > 1 && classe[0] == 'T') ? classe.substr(1) : classe);
}

int LarguraEditor(std::string_view tipo, const TnFieldDefinicao& definicao) {
    if (tipo == tipo_controle::CheckBox) return 20;
    if (tipo == tipo_controle::Memo) return kLarguraMaxima;
    // Declared width first, then field size, then 12 characters: size 30 gives 210, neither gives
    // 84, size 5 is raised from 35 to 60 and size 100 is cut from 700 to 420.
    const int caracteres = definicao.largura > 0   ? definicao.largura
                           : definicao.tamanho > 0 ? definicao.tamanho
                                                   : 12;
    return std::clamp(caracteres * kLarguraCaractere, 60, kLarguraMaxima);
}

} // namespace

std::string_view TextoEstadoDataSet(EstadoDataSet estado) {
    switch (estado) {
    case EstadoDataSet::Inactive:
        return "Fechado";
    case EstadoDataSet::Browse:
        return "Consultando";
    case EstadoDataSet::Edit:
        return "Alterando";
    case EstadoDataSet::Insert:
        return "Incluindo";
    }
    return "";
}

TnFrmCadastro::TnFrmCadastro(TnDMClientDataSet& dm, std::string nome)
    : TnFrmVisual(nome.empty() ? NomeForm(dm) : std::move(nome)), dm_(dm) {
    SetCaption(CaptionDaTela(dm.Declaracao(), dm.GetSessao().GetPersonalizacao().Modulos()));
}

// Follows the declaration's order and skips fields the dataset lacks or hides. The entries point
// at the dataset's own fields, so they must not be kept longer than those fields live.
std::vector<TnFrmCadastro::CampoVisivel> TnFrmCadastro::CamposVisiveis() const {
    std::vector<CampoVisivel> campos;
    for (const auto& declarado : dm_.Declaracao().campos) {
        const TnField* campo = dm_.CDS().FindField(declarado.nome);
        if (!campo || !campo->Visible()) continue;
        campos.push_back({campo, ResolverDefinicao(declarado)});
    }
    return campos;
}

TnControle& TnFrmCadastro::CriarEditor(TnControle& container, const TnField& campo,
                                       const TnFieldDefinicao& definicao, int linha) {
    const std::string nome = "edt" + campo.Nome();
    TnControle* editor = nullptr;
    // A lookup class decides first: such a field gets a link editor whatever its type or value
    // list.
    if (!definicao.classeConsulta.empty()) {
        auto& link = container.Criar<TnFraCtrlLink>(nome, campo.Nome());
        link.ConfigurarDeDefinicao(definicao);
        editor = &link;
    } else {
        auto& edit =
            container.Criar<TnFraCtrlDBEdit>(nome, campo.Nome(), TnFraCtrlDBEdit::TipoEditor(definicao));
        edit.ConfigurarDeDefinicao(definicao);
        editor = &edit;
    }
    editor->SetCaption(campo.DisplayLabel());
    if (!definicao.hint.empty()) editor->SetHint(definicao.hint);
    editor->SetRequerido(campo.Required());
    editor->SetReadOnly(campo.ReadOnly());
    // Row 2 starts at 8 + 2 * 29 = 66. MontarCampos counts rows from 0 in each container, and the
    // tab order follows them.
    editor->SetBounds(kLeftEditor, kMargemTnFrmCadastro + linha * kAlturaLinhaTnFrmCadastro,
                      LarguraEditor(editor->Tipo(), definicao),
                      editor->Tipo() == tipo_controle::Memo ? kAlturaMemo : kAlturaEditor);
    editor->SetTabOrder(linha);
    return *editor;
}

TnControle& TnFrmCadastro::ContainerSemGrupo() {
    if (auto* painel = Raiz().Achar("pnlCampos")) return *painel;
    return Raiz().Criar<TnControle>(tipo_controle::Panel, "pnlCampos");
}

TnControle& TnFrmCadastro::ContainerGrupo(const std::string& captionGrupo, std::size_t indice) {
    auto* paginas = dynamic_cast<TnPageControl*>(Raiz().Achar("pgcCampos"));
    if (!paginas) paginas = &Raiz().Criar<TnPageControl>("pgcCampos");
    return paginas->CriarTab(fmt::format("tsGrupo{}", indice), captionGrupo);
}

// Walks the visible fields once and opens a container when a group caption first appears. Captions
// "", "A", "", "B" give the plain container, group 1, the plain container again at row 1, and
// group 2. The containers come from virtual methods, so a subclass changes where fields go without
// repeating the grouping.
void TnFrmCadastro::MontarCampos() {
    struct Grupo {
        std::string caption;
        TnControle* container;
        int linhas = 0;
    };
    std::vector<Grupo> grupos;
    for (const auto& [campo, definicao] : CamposVisiveis()) {
        auto it = std::find_if(grupos.begin(), grupos.end(), [&definicao = definicao](const Grupo& g) {
            return MesmoTexto(g.caption, definicao.captionGrupo);
        });
        if (it == grupos.end()) {
            // Groups are numbered in order of first use, the fields without a group apart.
            const auto numerados = static_cast<std::size_t>(std::count_if(
                grupos.begin(), grupos.end(), [](const Grupo& g) { return !g.caption.empty(); }));
            TnControle& container = definicao.captionGrupo.empty()
                                        ? ContainerSemGrupo()
                                        : ContainerGrupo(definicao.captionGrupo, numerados + 1);
            grupos.push_back({definicao.captionGrupo, &container});
            // push_back may move the elements and invalidate the iterator, so it is taken again.
            it = grupos.end() - 1;
        }
        CriarEditor(*it->container, *campo, definicao, it->linhas++);
    }
}

void TnFrmCadastro::MontarDetalhes() {
    const auto detalhes = dm_.Detalhes();
    // Without details no page control is created, and PaginasDetalhes returns nullptr.
    if (detalhes.empty()) return;
    auto& paginas = Raiz().Criar<TnPageControl>("pgcDetalhes");
    for (const auto& declarado : dm_.Declaracao().detalhes) {
        // Tabs follow the declaration's order; a declared detail that the module does not hold is
        // skipped.
        auto it = std::find_if(detalhes.begin(), detalhes.end(), [&](const TnDMClientDataSet* d) {
            return MesmoNomeClasse(d->NomeClasse(), declarado.classe);
        });
        if (it == detalhes.end()) continue;
        TnDMClientDataSet& detalhe = **it;
        const auto titulo =
            CaptionDaTela(detalhe.Declaracao(), detalhe.GetSessao().GetPersonalizacao().Modulos());
        // The same list serves master and detail, so the link fields must have the same names on
        // both sides.
        const auto& info =
            paginas.AddInfoDetalhe(declarado.classe, declarado.camposLigacao, declarado.camposLigacao,
                                   "tsDet" + declarado.classe, titulo);
        auto& tab = paginas.CriarDetalheEmPage(info.nome);
        auto& grid = tab.Criar<TnGerentecxGrid>("grd" + declarado.classe, detalhe.CDS());
        grid.ConfigurarGridFields(true, true);
        // The link fields repeat the master's values: the grid does not show them.
        for (const auto& campo : info.camposDetalhe)
            if (grid.Colunas().Achar(campo)) grid.SetColunaVisivel(campo, false);
    }
}

// Returns nullptr when the field has no editor, for instance because it was hidden when the form
// was created.
TnControle* TnFrmCadastro::Editor(std::string_view campo) {
    return Raiz().Achar("edt" + std::string(campo));
}

TnPageControl* TnFrmCadastro::PaginasDetalhes() {
    return dynamic_cast<TnPageControl*>(Raiz().Achar("pgcDetalhes"));
}

TnGerentecxGrid* TnFrmCadastro::GridDetalhe(std::string_view classe) {
    return dynamic_cast<TnGerentecxGrid*>(Raiz().Achar("grd" + std::string(classe)));
}

void TnFrmCadastro::CriarAcoes() {
    TnClientDataSet& cds = dm_.CDS();
    // With type 2 the changing actions are not created at all and only "actAtualizar" remains;
    // AtualizarAcoes allows for this by testing what FindAction returns.
    const bool consulta = dm_.PegarTipoObjeto() == 2;
    struct Def {
        const char* nome;
        const char* caption;
        const char* hint;
        std::function<void()> operacao;
        bool altera;
    };
    const std::vector<Def> defs{
        {"actIncluir", "Incluir", "Incluir um registro", [&cds] { cds.Append(); }, true},
        {"actAlterar", "Alterar", "Alterar o registro atual", [&cds] { cds.Edit(); }, true},
        {"actExcluir", "Excluir", "Excluir o registro atual", [&cds] { cds.Delete(); }, true},
        {"actGravar", "Gravar", "Gravar as alterações", [this] { dm_.Salvar(); }, true},
        {"actCancelar", "Cancelar", "Desfazer as alterações não gravadas",
         [&cds] {
             if (cds.EmEdicao()) cds.Cancel();
             cds.CancelUpdates();
         },
         true},
        {"actAtualizar", "Atualizar", "Ler os registros de novo", [this] { dm_.Refresh(); }, false},
    };
    for (const auto& def : defs) {
        if (consulta && def.altera) continue;
        // The operation is copied into the action, since defs ends with this method; the dataset
        // it captures by reference must live as long as the action.
        auto& acao = acoes_.AddAction(def.nome, def.caption,
                                      [this, operacao = def.operacao](TnAction&) { Executar(operacao); });
        acao.SetHint(def.hint);
        // "actIncluir" -> "btnIncluir".
        CriarToolButton("btn" + std::string(std::string_view(def.nome).substr(3)), {}, {}, &acao);
    }
}

// Runs an action's operation under a guard whose destructor refreshes the screen on a normal
// return as well as when the operation throws; the operation's exception still reaches the caller.
void TnFrmCadastro::Executar(const std::function<void()>& operacao) {
    // The screen shows what happened even when the operation was refused.
    struct Atualizar {
        TnFrmCadastro& form;
        ~Atualizar() {
            // A destructor is noexcept by default, so an exception leaving it would end the
            // program.
            try {
                form.AtualizarTela();
            } catch (...) {
                // The operation's error is the one to report.
            }
        }
    } atualizar{*this};
    operacao();
}

// Only the controls are made here; the editors get their values at FormShow. MontarCampos is
// virtual, so a subclass can put a grid in place of the editors.
void TnFrmCadastro::FormCreate() {
    TnFrmVisual::FormCreate();
    MontarCampos();
    MontarDetalhes();
    CriarAcoes();
}

void TnFrmCadastro::FormShow() {
    TnFrmVisual::FormShow();
    AtualizarTela();
}

void TnFrmCadastro::AtualizarTela() {
    TnClientDataSet& cds = dm_.CDS();
    // A row being inserted into an empty dataset counts as a row, so its values are shown.
    const bool comLinha = cds.Active() && (!cds.IsEmpty() || cds.EmEdicao());
    Raiz().ParaCada([&](TnControle& c) {
        if (c.Campo().empty() || c.Tipo() == tipo_controle::Grid) return;
        const TnField* campo = cds.FindField(c.Campo());
        if (!campo) return;
        // The flags are read again at each refresh, so changes at run time are followed; a field
        // hidden at creation has no editor to bring back.
        c.SetVisible(campo->Visible());
        c.SetReadOnly(campo->ReadOnly());
        c.SetRequerido(campo->Required());
        c.SetValor(comLinha ? campo->Value() : Variant());
    });
    AtualizarAcoes();
    AtualizarStatus();
}

void TnFrmCadastro::AtualizarAcoes() {
    const TnClientDataSet& cds = dm_.CDS();
    const bool ativo = cds.Active();
    const bool editando = cds.EmEdicao();
    // While editing, only Gravar and Cancelar are enabled. With posted but unsaved changes and
    // rows present, all but Atualizar are, so a reread cannot be asked for over them. With the
    // dataset closed, only Atualizar is.
    const bool pendentes = editando || (ativo && cds.HouveAlteracoes());
    const bool navegando = ativo && !editando;
    const std::vector<std::pair<const char*, bool>> estados{
        {"actIncluir", navegando},
        {"actAlterar", navegando && !cds.IsEmpty()},
        {"actExcluir", navegando && !cds.IsEmpty()},
        {"actGravar", pendentes},
        {"actCancelar", pendentes},
        {"actAtualizar", !pendentes},
    };
    for (const auto& [nome, habilitada] : estados)
        if (auto* acao = acoes_.FindAction(nome)) acao->SetEnabled(habilitada);
}

void TnFrmCadastro::AtualizarStatus() {
    const TnClientDataSet& cds = dm_.CDS();
    SetStatusPanel(0, std::string(TextoEstadoDataSet(cds.State())));
    SetStatusPanel(1, cds.Active() && !cds.IsEmpty()
                          ? fmt::format("Registro {} de {}", cds.RecNo(), cds.RecordCount())
                          : std::string());
}

bool TnFrmCadastro::CloseQuery() {
    if (!TnFrmVisual::CloseQuery()) return false;
    TnClientDataSet& cds = dm_.CDS();
    if (!cds.Active() || !cds.HouveAlteracoes()) return true;
    const int resposta = dm_.GetSessao().Dialogos().Perguntar(
        Pergunta{.id = "FecharComAlteracoes",
                 .texto = "Há alterações não gravadas. Deseja gravá-las antes de fechar?",
                 .tipo = TipoDialogo::Confirmacao,
                 .botoes = {"Sim", "Não", "Cancelar"},
                 .padrao = BotaoCancelar});
    if (resposta == BotaoSim) {
        // An error in Salvar leaves this method before it can answer true.
        dm_.Salvar();
        return true;
    }
    if (resposta == BotaoNao) {
        // The open edit is cancelled first, then the changes already posted are dropped.
        if (cds.EmEdicao()) cds.Cancel();
        cds.CancelUpdates();
        AtualizarTela();
        return true;
    }
    // Cancelar, the default, and any other answer keep the form open.
    return false;
}

} // namespace fw
