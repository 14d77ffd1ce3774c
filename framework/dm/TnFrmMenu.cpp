/*
 * Holds the main menu form and lets the rest of a session find it and run its actions. The
 * constructor creates the popup and puts the form in a slot kept per session; FormCreate later
 * fills the popup with the actions the user may run, and the destructor empties the slot.
 * AcoesSobItemMenu and ExecutarUmaAcaoMenu reach the form through that slot, the first to list the
 * actions under a caption, the second to run one of them. Running goes through the virtual
 * ExecutarAcaoMenu, which declines here, so a derived form has to supply it.
 */
#include "framework/dm/TnFrmMenu.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {

namespace {

// Looks in the node's own actions, then its subAcoes, then its children in depth, so with a
// repeated name the first in that order wins. The result points into the tree and lasts only while
// the tree is unchanged.
const AcaoMenu* AcharAcao(const NoMenu& no, std::string_view nome) {
    for (const auto& acao : no.acoes)
        if (MesmoTexto(acao.nome, nome)) return &acao;
    for (const auto& [hash, acoes] : no.subAcoes)
        for (const auto& acao : acoes)
            if (MesmoTexto(acao.nome, nome)) return &acao;
    for (const auto& filho : no.filhos)
        if (const auto* acao = AcharAcao(filho, nome)) return acao;
    return nullptr;
}

// An item is tested before its subitems, so the shallower of two nested items with the same
// caption is found. Separators never match.
const ItemPopup* ProcurarItemPopup(const std::vector<ItemPopup>& itens, std::string_view caption) {
    for (const auto& item : itens) {
        if (!item.separador && MesmoTexto(item.caption, caption)) return &item;
        if (const auto* achado = ProcurarItemPopup(item.itens, caption)) return achado;
    }
    return nullptr;
}

} // namespace

// The main form a session has now: the web session makes one on its first menu read.
struct FormMenuDaSessao {
    explicit FormMenuDaSessao(Sessao&) {}
    TnFrmMenu* form = nullptr;
};

TnFrmMenu* TnFrmMenu::DaSessao(Sessao& sessao) {
    return sessao.Servico<FormMenuDaSessao>().form;
}

TnFrmMenu::~TnFrmMenu() {
    auto& registro = sessao_.Servico<FormMenuDaSessao>();
    // A newer form may have taken the slot: if A is created, then B, destroying A must leave B
    // registered.
    if (registro.form == this) registro.form = nullptr;
}

// Returns a copy, so the caller's list survives a later refill of the menu. A missing caption and
// an item without subitems both give an empty list.
std::vector<ItemPopup> TnFrmMenu::ProcurarMenuItem(std::string_view caption) {
    const auto* item = ProcurarItemPopup(MenuPrincipal().Itens(), caption);
    return item ? item->itens : std::vector<ItemPopup>{};
}

bool TnFrmMenu::ExecutarAcaoMenu(std::string_view) {
    return false;
}

TnFrmMenu::TnFrmMenu(Sessao& sessao)
    : TnFrmMenu(sessao, MontarMenuUnido(sessao.GetPersonalizacao().Modulos())) {}

TnFrmMenu::TnFrmMenu(Sessao& sessao, NoMenu menu)
    : TnFrmVisual("FrmMenu", "Vorn"), sessao_(sessao), menu_(std::move(menu)) {
    // Must happen in the constructor: MenuPrincipal dereferences the popup without a check, even
    // before FormCreate has run.
    CriarPopup("MainMenu");
    sessao_.Servico<FormMenuDaSessao>().form = this;
}

TnPopupMenu& TnFrmMenu::MenuPrincipal() {
    return *Popup("MainMenu");
}

TnToolButton& TnFrmMenu::CriarAtalho(std::string_view nomeAcao) {
    const auto* acao = AcharAcao(menu_, nomeAcao);
    if (!acao) throw ENError(fmt::format("O menu não tem a ação {}", nomeAcao));
    auto& botao = CriarToolButton("btn" + acao->nome, acao->caption, GetMenuAction(menu_, acao->nome));
    // The name comes from the tree's action, not from the text the caller passed.
    botao.SetNomeAcao(acao->nome);
    return botao;
}

std::vector<AcaoSobMenu> AcoesSobItemMenu(Sessao& sessao, std::string_view caption) {
    std::vector<AcaoSobMenu> acoes;
    auto* menu = TnFrmMenu::DaSessao(sessao);
    if (!menu) return acoes;
    // The lambda receives itself as an argument in order to recurse, and the explicit void return
    // type is what lets it call itself before its body is complete.
    const auto folhas = [&acoes](const auto& self, const std::vector<ItemPopup>& itens) -> void {
        for (const auto& item : itens) {
            if (!item.acao.empty()) acoes.push_back({item.caption, item.acao});
            self(self, item.itens);
        }
    };
    folhas(folhas, menu->ProcurarMenuItem(caption));
    return acoes;
}

bool ExecutarUmaAcaoMenu(Sessao& sessao, const std::vector<AcaoSobMenu>& acoes, const std::string& titulo,
                         const std::string& texto, const std::string& idPergunta) {
    if (acoes.empty()) return false;
    int escolhido = 0;
    if (acoes.size() > 1) {
        std::vector<std::string> captions;
        for (const auto& acao : acoes)
            captions.push_back(acao.caption);
        // Starts with nothing chosen. With three actions only 0 to 2 is accepted, and the negative
        // test must precede the cast, which would turn -1 into a huge index.
        escolhido = -1;
        if (!nInputQueryListBox(titulo, texto, captions, escolhido, idPergunta) || escolhido < 0 ||
            static_cast<std::size_t>(escolhido) >= acoes.size())
            return false;
    }
    auto* menu = TnFrmMenu::DaSessao(sessao);
    return menu && menu->ExecutarAcaoMenu(acoes[static_cast<std::size_t>(escolhido)].acao);
}

void TnFrmMenu::FormCreate() {
    TnFrmVisual::FormCreate();
    auto& menu = MenuPrincipal();
    menu.Limpar();
    menu.CopiarDeMenu(menu_, [this](const AcaoMenu& acao) { return AcaoPermitida(acao, sessao_); });
    SetStatusPanel(0, sessao_.GetUsuario().nome);
    SetStatusPanel(1, sessao_.GetPersonalizacao().Nome());
}

} // namespace fw
