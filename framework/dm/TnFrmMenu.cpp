#include "framework/dm/TnFrmMenu.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {

namespace {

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

} // namespace

TnFrmMenu::TnFrmMenu(Sessao& sessao)
    : TnFrmMenu(sessao, MontarMenuUnido(sessao.GetPersonalizacao().Modulos())) {}

TnFrmMenu::TnFrmMenu(Sessao& sessao, NoMenu menu)
    : TnFrmVisual("FrmMenu", "Vorn"), sessao_(sessao), menu_(std::move(menu)) {
    CriarPopup("MainMenu");
}

TnPopupMenu& TnFrmMenu::MenuPrincipal() {
    return *Popup("MainMenu");
}

TnToolButton& TnFrmMenu::CriarAtalho(std::string_view nomeAcao) {
    const auto* acao = AcharAcao(menu_, nomeAcao);
    if (!acao) throw ENError(fmt::format("O menu não tem a ação {}", nomeAcao));
    auto& botao = CriarToolButton("btn" + acao->nome, acao->caption, GetMenuAction(menu_, acao->nome));
    botao.SetNomeAcao(acao->nome);
    return botao;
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
