#pragma once
// The placeholder vocabulary the note screens offer: the drop-down of "Fórmulas" and the body editor's
// context menu, as a tree of captions ("@var(ctbEMP;1) - Código Empresa"); PlaceholderDoMenu gives the text
// an item inserts.

#include <string>
#include <vector>

namespace vorn {

struct MenuPlaceholder {
    std::string caption; // empty for a separator
    std::vector<MenuPlaceholder> itens;
};

enum class TipoMenuPlaceholder {
    Formulas,      // the drop-down of "Fórmulas" (both screens)
    EditorGeral,   // the context menu of a general note's body
    EditorPeriodo, // the context menu of a period note's body
};

std::vector<MenuPlaceholder> MenusPlaceholder(TipoMenuPlaceholder tipo);

} // namespace vorn
