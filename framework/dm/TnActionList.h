#pragma once
// A screen's actions by name (ASCII case ignored), kept in the order they were added.

#include "framework/dm/TnAction.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnActionList {
public:
    // Adding a name already there raises ENError naming it.
    TnAction& Add(std::unique_ptr<TnAction> acao);
    TnAction& AddAction(std::string nome, std::string caption, TnAction::Evento onExecute);
    // nullptr when missing.
    TnAction* FindAction(std::string_view nome) const;
    // Raises ENError naming it when missing.
    TnAction& Action(std::string_view nome) const;
    // Raises ENError naming an unknown action; returns what Execute returned.
    bool ExecutarAction(std::string_view nome);
    void EdEnabledAction(std::string_view nome, bool enabled);
    void EdVisibleAction(std::string_view nome, bool visible);
    // These three raise ENError naming an unknown action, like Action.
    void EsconderActions(const std::vector<std::string>& nomes);
    static std::uint32_t GetHashComp(std::string_view nome);

    std::size_t Count() const { return acoes_.size(); }
    // Insertion order; raises ENError outside 0..Count()-1.
    TnAction& operator[](std::size_t i) const;

private:
    std::vector<std::unique_ptr<TnAction>> acoes_;
};

} // namespace fw
