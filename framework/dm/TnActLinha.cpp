/*
 * Derives an action's enabled and visible state from its master's current row. TemLinhaAtual is
 * the base test, AtendeCondicao adds the compiled condition, and Enabled and Visible narrow
 * TnAction's own flags with them. Nothing is cached, so each query looks at the dataset as it
 * stands.
 */
#include "framework/dm/TnActLinha.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"

namespace fw {

TnActLinha::TnActLinha(std::string nome, std::string caption, TnClientDataSet* mestre, Evento onExecute)
    : TnAction(std::move(nome), std::move(caption), std::move(onExecute)), mestre_(mestre) {}

void TnActLinha::SetCondicaoVisivel(std::string_view texto) {
    auto condicao = CondicaoLinha::Compilar(texto);
    // Compiled into a local first, so a raise here or in Compilar leaves the previous condition in
    // force.
    if (!condicao.Vazia() && !mestre_)
        throw ENError("Ação " + Nome() + " sem dataset mestre não pode ter condição de linha");
    condicao_ = std::move(condicao);
}

bool TnActLinha::TemLinhaAtual() const {
    return mestre_ && mestre_->Active() && !mestre_->IsEmpty();
}

bool TnActLinha::AtendeCondicao() const {
    // With an empty master and no condition the action therefore stays visible but disabled.
    if (condicao_.Vazia()) return true;
    return TemLinhaAtual() && condicao_.Avaliar(*mestre_);
}

bool TnActLinha::Enabled() const {
    if (!TnAction::Enabled()) return false;
    if (!mestre_) return true;
    return TemLinhaAtual() && AtendeCondicao();
}

bool TnActLinha::Visible() const {
    return TnAction::Visible() && AtendeCondicao();
}

TnClientDataSet& TnActLinha::LinhaAtual() const {
    if (!mestre_) throw ENError("Ação " + Nome() + " sem dataset mestre");
    if (!TemLinhaAtual())
        throw ENError("Ação " + Nome() + ": " + mestre_->Nome() + " não tem registro atual");
    return *mestre_;
}

} // namespace fw
