/*
 * Joins the button's own state with that of its action, which is read afresh on each call, so a
 * change in the action shows without touching the button.
 */
#include "framework/dm/TnToolButton.h"

#include "framework/dm/TnAction.h"

namespace fw {

TnToolButton::TnToolButton(std::string nome, std::string caption, std::string hint, TnAction* acao)
    : TnControle(tipo_controle::ToolButton, std::move(nome)), acao_(acao) {
    SetCaption(std::move(caption));
    SetHint(std::move(hint));
    // Copied once; SetNomeAcao later changes this name without rebinding the action.
    if (acao_) nomeAcao_ = acao_->Nome();
}

bool TnToolButton::Habilitado() const {
    return Enabled() && (!acao_ || acao_->Enabled());
}

bool TnToolButton::Visivel() const {
    return Visible() && (!acao_ || acao_->Visible());
}

bool TnToolButton::Clicar() {
    if (!acao_ || !Habilitado() || !Visivel()) return false;
    return acao_->Execute();
}

void TnToolButton::CompletarJson(nlohmann::json& json) const {
    if (!nomeAcao_.empty()) json["acao"] = nomeAcao_;
    if (!Habilitado() && !motivoDesabilitado_.empty()) json["motivo"] = motivoDesabilitado_;
    // The keys below overlay the action's live state; without one, Habilitado and Visivel are just
    // the button's own flags.
    if (!acao_) return;
    if (Caption().empty() && !acao_->Caption().empty()) json["caption"] = acao_->Caption();
    if (Hint().empty() && !acao_->Hint().empty()) json["hint"] = acao_->Hint();
    if (!Habilitado()) json["habilitado"] = false;
    if (!Visivel()) json["visivel"] = false;
}

} // namespace fw
