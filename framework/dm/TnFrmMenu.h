#pragma once
// The main window: the menu tree of the installation's module set as the popup "MainMenu" (only the
// actions the session's user may run), a toolbar of shortcuts to menu actions and a status bar with the
// user (panel 0) and the office (panel 1).

#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnFrmVisual.h"

#include <string>
#include <string_view>

namespace fw {

class Sessao;

class TnFrmMenu : public TnFrmVisual {
public:
    // The menu of the session's module set.
    explicit TnFrmMenu(Sessao& sessao);
    TnFrmMenu(Sessao& sessao, NoMenu menu);

    const NoMenu& Menu() const { return menu_; }
    // Filled on FormCreate.
    TnPopupMenu& MenuPrincipal();
    // A toolbar button for the menu action of that name, captioned like it. Raises ENError when the menu
    // has no such action.
    TnToolButton& CriarAtalho(std::string_view nomeAcao);

protected:
    void FormCreate() override;

private:
    Sessao& sessao_;
    NoMenu menu_;
};

} // namespace fw
