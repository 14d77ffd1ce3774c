/*
 * Owns a screen's actions and finds them by a linear search over their names. Add keeps names
 * unique, so the first match is the only one. The methods that act on a name go through Action,
 * which turns a missing one into ENError, while FindAction leaves that case to the caller.
 */
#include "framework/dm/TnActionList.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/base/Texto.h"

#include <algorithm>

namespace fw {

TnAction& TnActionList::Add(std::unique_ptr<TnAction> acao) {
    if (!acao) throw ENError("Ação nula não pode ser adicionada à lista");
    if (FindAction(acao->Nome())) throw ENError("Ação já existe na lista: " + acao->Nome());
    acoes_.push_back(std::move(acao));
    // The list holds pointers, so this reference stays valid when later additions make the vector
    // grow.
    return *acoes_.back();
}

TnAction& TnActionList::AddAction(std::string nome, std::string caption, TnAction::Evento onExecute) {
    return Add(std::make_unique<TnAction>(std::move(nome), std::move(caption), std::move(onExecute)));
}

TnAction* TnActionList::FindAction(std::string_view nome) const {
    const auto it = std::find_if(acoes_.begin(), acoes_.end(),
                                 [&](const auto& acao) { return MesmoTexto(acao->Nome(), nome); });
    return it == acoes_.end() ? nullptr : it->get();
}

TnAction& TnActionList::Action(std::string_view nome) const {
    if (auto* acao = FindAction(nome)) return *acao;
    throw ENError("Ação não encontrada: " + std::string(nome));
}

bool TnActionList::ExecutarAction(std::string_view nome) {
    return Action(nome).Execute();
}

void TnActionList::EdEnabledAction(std::string_view nome, bool enabled) {
    Action(nome).SetEnabled(enabled);
}

void TnActionList::EdVisibleAction(std::string_view nome, bool visible) {
    Action(nome).SetVisible(visible);
}

// Names are handled in order: with {"A", "X"} and no action X, A is already hidden when the error
// is raised.
void TnActionList::EsconderActions(const std::vector<std::string>& nomes) {
    for (const auto& nome : nomes)
        Action(nome).SetVisible(false);
}

std::uint32_t TnActionList::GetHashComp(std::string_view nome) {
    // The fw:: prefix picks the free function; without it the method would call itself.
    return fw::GetHashComp(nome);
}

TnAction& TnActionList::operator[](std::size_t i) const {
    // The index is unsigned, so one test covers both ends: with 3 actions, index 3 raises and a
    // negative argument wraps to a huge value that raises too.
    if (i >= acoes_.size())
        throw ENError("Índice de ação fora da lista: " + std::to_string(i) + " de " +
                      std::to_string(acoes_.size()));
    return *acoes_[i];
}

} // namespace fw
