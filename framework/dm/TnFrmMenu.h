#pragma once
// The main window: the menu tree of the installation's module set as the popup "MainMenu" (only the
// actions the session's user may run), a toolbar of shortcuts to menu actions and a status bar with the
// user (panel 0) and the office (panel 1).

#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnFrmVisual.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;

class TnFrmMenu : public TnFrmVisual {
public:
    // The menu of the session's module set.
    explicit TnFrmMenu(Sessao& sessao);
    TnFrmMenu(Sessao& sessao, NoMenu menu);
    ~TnFrmMenu() override;

    // The session's main form while it exists (the desktop window, or a web session's); nullptr otherwise.
    static TnFrmMenu* DaSessao(Sessao& sessao);
    // The items under the main menu's item of that caption, searched at every depth; empty when none.
    virtual std::vector<ItemPopup> ProcurarMenuItem(std::string_view caption);
    // Runs a menu action as choosing its item does; false when the form has no action of that name.
    virtual bool ExecutarAcaoMenu(std::string_view nome);
    // The actions the form adds to the menu beyond the registered classes' (the user's process files),
    // each with its category; only ExecutarAcaoMenu runs them. None here.
    virtual ListaAcoes AcoesProprias() { return {}; }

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

// An item of the main menu that runs an action: its caption and the action's name.
struct AcaoSobMenu {
    std::string caption;
    std::string acao;
};

// The actions under the session's main menu item of that caption (ProcurarMenuItem), the leaves at every
// depth in menu order; none without a main form.
std::vector<AcaoSobMenu> AcoesSobItemMenu(Sessao& sessao, std::string_view caption);
// Runs one of `acoes` on the session's main form: the only one at once; among several the one the user picks
// from a list asked with `titulo` and `texto` under the id `idPergunta`. False when nothing ran (none, no
// main form, or the user gave up).
bool ExecutarUmaAcaoMenu(Sessao& sessao, const std::vector<AcaoSobMenu>& acoes, const std::string& titulo,
                         const std::string& texto, const std::string& idPergunta);

} // namespace fw
