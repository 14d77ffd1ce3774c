#pragma once
// A toolbar button of a form, bound to an action by name. The action (when given) is not owned: it belongs
// to the module or the form's action list, which outlive the form's controls. The button shows the
// action's live state: its caption and hint when the button has none, and its enabled and visible flags.

#include "framework/dm/TnControle.h"

#include <string>

namespace fw {

class TnAction;

class TnToolButton : public TnControle {
public:
    TnToolButton(std::string nome, std::string caption, std::string hint, TnAction* acao = nullptr);

    TnAction* Acao() const { return acao_; }
    // The action's name, kept for the client even without the action itself.
    const std::string& NomeAcao() const { return nomeAcao_; }
    void SetNomeAcao(std::string nome) { nomeAcao_ = std::move(nome); }

    // The button's own flags and the action's.
    bool Habilitado() const;
    bool Visivel() const;
    // Runs the action; false when disabled, hidden or without an action.
    bool Clicar();
    // Why the button is off, told to the user while it is ("motivo" in the JSON); empty tells nothing.
    const std::string& MotivoDesabilitado() const { return motivoDesabilitado_; }
    void SetMotivoDesabilitado(std::string motivo) { motivoDesabilitado_ = std::move(motivo); }

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    TnAction* acao_;
    std::string nomeAcao_;
    std::string motivoDesabilitado_;
};

} // namespace fw
