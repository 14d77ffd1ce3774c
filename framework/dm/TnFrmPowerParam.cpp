/*
 * Builds the screen of a process from its parameter items and result datasets, and keeps the two
 * in step. FormCreate makes the controls once, without values; AtualizarTela then copies each
 * item's value and state into its editor on every show, after each typed value and after each run.
 * The link between an editor and its item is the alias stored in the control. Data typed by the
 * user goes the other way through SetValorItem, so the items hold the truth and the editors only
 * mirror them.
 */
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/dm/TelasResultado.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/TnPageControl.h"
#include "framework/dm/TnpqParamItem.h"
#include "framework/dm/TnpqPowerParam.h"

#include <map>
#include <memory>

namespace fw {

namespace {

constexpr int kAlturaLinhaTnFrmPowerParam = 24;

// Drops one leading T from the class name: "TDMFolha" gives "FrmDMFolha", while a process without
// a class name gives "FrmPowerParam". A name of a single letter is kept whole.
std::string NomeFormProcesso(const TnDMPowerParam& processo) {
    std::string classe = processo.NomeClasse().empty() ? "PowerParam" : processo.NomeClasse();
    if (classe.size() > 1 && (classe[0] == 'T' || classe[0] == 't')) classe.erase(0, 1);
    return "Frm" + classe;
}

// Both check list kinds share the memo with plain long text; kinds not listed fall back to a
// simple edit.
std::string_view TipoEditor(TipoItemParam tipo) {
    switch (tipo) {
    case TipoItemParam::Combo:
        return tipo_controle::ComboBox;
    case TipoItemParam::SimNao:
        return tipo_controle::CheckBox;
    case TipoItemParam::Memo:
    case TipoItemParam::CheckList:
    case TipoItemParam::CheckListAgrupado:
        return tipo_controle::Memo;
    default:
        return tipo_controle::Edit;
    }
}

// Creation and lookup both build the name here, so the prefix can change in one place.
std::string NomeEditor(std::string_view alias) {
    return "edt" + std::string(alias);
}

} // namespace

TnFrmPowerParam::TnFrmPowerParam(TnDMPowerParam& processo)
    : TnFrmVisual(NomeFormProcesso(processo), processo.Declaracao().caption), processo_(processo) {}

void TnFrmPowerParam::FormCreate() {
    TnFrmVisual::FormCreate();
    PrepararTelaResultado(processo_);
    MontarParametros();
    MontarResultados();
    CriarBotoes();
}

void TnFrmPowerParam::FormShow() {
    TnFrmVisual::FormShow();
    AtualizarTela();
}

void TnFrmPowerParam::MontarParametros() {
    auto& painel = Raiz().Criar(tipo_controle::Panel, "pnlParametros");
    // Items without a group go straight on the panel; each group gets its box, in order of first use.
    std::map<std::string, TnControle*> grupos;
    // Next free row of each container. A container not seen yet starts at 0, so the panel and
    // every group count their rows separately.
    std::map<const TnControle*, int> linhas;
    auto& itens = processo_.Painel();
    for (std::size_t i = 0; i < itens.Count(); ++i) {
        const TnpqParamItem& item = itens[i];
        // A hidden item gets no editor and uses up no row, so Editor finds nothing for it.
        if (item.Tipo() == TipoItemParam::Oculto) continue;
        TnControle* container = &painel;
        if (!item.GrupoNome().empty()) {
            auto [it, novo] = grupos.try_emplace(item.GrupoNome(), nullptr);
            if (novo) {
                // The map already counts the new entry at this point, so the first group is
                // "grp1", the second "grp2".
                it->second = &painel.Criar(tipo_controle::GroupBox, "grp" + std::to_string(grupos.size()));
                it->second->SetCaption(item.GrupoNome());
            }
            container = it->second;
        }
        CriarEditor(*container, item, linhas[container]++);
    }
}

TnControle& TnFrmPowerParam::CriarEditor(TnControle& container, const TnpqParamItem& item, int linha) {
    auto& editor = container.Criar(TipoEditor(item.Tipo()), NomeEditor(item.Alias()));
    // AtualizarTela finds the item again through this alias; without it the editor would never
    // receive a value.
    editor.SetItem(item.Alias());
    editor.SetCaption(item.Caption());
    editor.SetHint(item.Hint());
    // Row 0 sits at the top and row 3 at 3 * 24 = 72.
    editor.SetBounds(0, linha * kAlturaLinhaTnFrmPowerParam, 0, kAlturaLinhaTnFrmPowerParam);
    return editor;
}

void TnFrmPowerParam::MontarResultados() {
    const auto& resultados = processo_.Resultados();
    // A process without results gets no page control at all.
    if (resultados.empty()) return;
    auto& paginas = Raiz().Criar<TnPageControl>("pgcResultados");
    for (const auto& ds : resultados) {
        auto& aba = paginas.CriarTab("ts" + ds->Nome(), ds->Nome());
        aba.Adicionar(std::make_unique<TnGerentecxGrid>("grd" + ds->Nome(), *ds));
    }
}

void TnFrmPowerParam::CriarBotoes() {
    auto& acoes = processo_.ActionList();
    // A button appears only when the process has the action it would run.
    if (auto* executar = acoes.FindAction("ActSalvarProcesso"))
        CriarToolButton("btnExecutar", "Executar", "Executa o processo", executar);
    if (auto* cancelar = acoes.FindAction("ActCancelarProcesso"))
        CriarToolButton("btnCancelar", "Cancelar", "Interrompe o processo", cancelar);
}

TnControle* TnFrmPowerParam::Editor(std::string_view alias) {
    return Achar(NomeEditor(alias));
}

TnGerentecxGrid* TnFrmPowerParam::GridResultado(std::string_view nome) {
    // The cast also gives nullptr when the name belongs to a control that is not a grid.
    return dynamic_cast<TnGerentecxGrid*>(Achar("grd" + std::string(nome)));
}

void TnFrmPowerParam::SetValorItem(std::string_view alias, const std::string& texto) {
    processo_.Param(alias).SetValue(texto);
    // Refreshes the whole screen, since one value can change the state of other items. When the
    // item refuses the value the exception leaves first and the editors stay as they were.
    AtualizarTela();
}

void TnFrmPowerParam::Executar() {
    try {
        processo_.Executar();
    } catch (...) {
        // A failed run can still have changed items and messages, so the screen is refreshed
        // before the same exception goes on to the caller.
        AtualizarTela();
        throw;
    }
    AtualizarTela();
}

void TnFrmPowerParam::AtualizarTela() {
    auto& painel = processo_.Painel();
    Raiz().ParaCada([&](TnControle& c) {
        // Panels, group boxes and other controls not tied to a known item are left untouched.
        if (c.Item().empty() || !painel.TemParam(c.Item())) return;
        const TnpqParamItem& item = painel.Param(c.Item());
        c.SetVisible(item.Visivel());
        c.SetEnabled(item.Habilitado());
        c.SetRequerido(item.Requerido());
        c.SetValor(Variant(item.GetAsString()));
    });
    const auto erros = processo_.ControleMensagem().Quantidade(TipoMensagem::Erro);
    // The empty text clears the notice left by an earlier run with errors.
    SetStatusPanel(0, erros ? "Concluído com erros" : "");
}

void TnFrmPowerParam::CompletarJson(nlohmann::json& json) const {
    TnFrmVisual::CompletarJson(json);
    json["parametros"] = processo_.Painel().ParaJson();
    json["mensagens"] = processo_.ControleMensagem().ParaJson();
}

} // namespace fw
