#pragma once
// The base form of the headless form model: a root control tree, a toolbar, named popup menus, status-bar
// panels, the life-cycle events and the keys. A form is built for a module and shown through the session's
// FormulariosAbertos; the browser client renders it from ParaJson.
//
// Life cycle: Mostrar runs FormCreate the first time and FormShow every time; Fechar asks CloseQuery and,
// when it agrees, runs FormClose; Destruir runs FormDestroy once. Overrides call the inherited ones.

#include "framework/dm/TnControle.h"
#include "framework/dm/TnPopupMenu.h"
#include "framework/dm/TnToolButton.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

class TnAction;

// Keys that type no character.
enum class Tecla {
    Enter,
    Esc,
    Tab,
    Backspace,
    Delete,
    Insert,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

struct EventoTecla {
    // A typed character or a named key.
    std::variant<char32_t, Tecla> tecla;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    bool Eh(Tecla t) const {
        const auto* p = std::get_if<Tecla>(&tecla);
        return p && *p == t;
    }
    // 0 for a named key.
    char32_t Caractere() const {
        const auto* p = std::get_if<char32_t>(&tecla);
        return p ? *p : U'\0';
    }
};

enum class EstadoForm { Novo, Aberto, Fechado, Destruido };

// The results a modal form gives back.
namespace resultado_modal {
inline constexpr int Nenhum = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancelar = 2;
} // namespace resultado_modal

class TnFrmVisual {
public:
    explicit TnFrmVisual(std::string nome, std::string caption = {});
    virtual ~TnFrmVisual();
    TnFrmVisual(const TnFrmVisual&) = delete;
    TnFrmVisual& operator=(const TnFrmVisual&) = delete;

    const std::string& Nome() const { return nome_; }
    const std::string& Caption() const { return raiz_.Caption(); }
    void SetCaption(std::string caption) { raiz_.SetCaption(std::move(caption)); }

    TnControle& Raiz() { return raiz_; }
    const TnControle& Raiz() const { return raiz_; }
    // A control of the tree or of the toolbar; nullptr when missing.
    TnControle* Achar(std::string_view nome);

    // ---- Toolbar ----
    // Raises ENError when the name is already used on the form.
    TnToolButton& CriarToolButton(std::string nome, std::string caption, std::string hint,
                                  TnAction* acao = nullptr);
    TnControle& ToolBar() { return toolbar_; }
    // Runs the button's action; raises ENError for an unknown button, false when it did not run.
    bool ClicarToolButton(std::string_view nome);

    // ---- Popup menus ----
    // Raises ENError when a popup of that name exists.
    TnPopupMenu& CriarPopup(std::string nome);
    TnPopupMenu* Popup(std::string_view nome);

    // ---- Status bar ----
    // Panels are added up to the index as needed.
    void SetStatusPanel(std::size_t indice, std::string texto);
    // Empty for a panel not set.
    const std::string& StatusPanel(std::size_t indice) const;
    std::size_t QtdStatusPanels() const { return status_.size(); }

    // ---- Life cycle ----
    EstadoForm Estado() const { return estado_; }
    // Runs FormCreate on the first call and FormShow on each. Raises ENError on a destroyed form.
    void Mostrar();
    // False when CloseQuery declines (the form stays open); a form not open closes at once.
    bool Fechar();
    // Runs FormDestroy once (closing first when still open, without asking).
    void Destruir();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int resultado) { modalResult_ = resultado; }
    // Alive from construction until Fechar or Destruir (and again from the next Mostrar); posted work holds
    // it weakly.
    std::weak_ptr<const void> Alca() const { return vida_; }

    // Passes a key to the form; true when the form handled it.
    bool PressionarTecla(const EventoTecla& tecla) { return FormKeyDown(tecla); }

    // {"nome", "caption", "estado", "modalResult", "controles": the root, "toolbar": [buttons], "popups":
    // [...], "status": [texts]} plus what the subclass adds.
    nlohmann::json ParaJson() const;

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormDestroy() {}
    virtual bool CloseQuery() { return true; }
    // A control joined or left the form's tree.
    virtual void Notification(TnControle& /*controle*/, OperacaoControle /*operacao*/) {}
    virtual bool FormKeyDown(const EventoTecla& /*tecla*/) { return false; }
    // Keys of a subclass.
    virtual void CompletarJson(nlohmann::json& /*json*/) const {}

private:
    std::string nome_;
    TnControle raiz_;
    TnControle toolbar_;
    std::vector<TnPopupMenu> popups_;
    std::vector<std::string> status_;
    EstadoForm estado_ = EstadoForm::Novo;
    bool criado_ = false;
    int modalResult_ = resultado_modal::Nenhum;
    std::shared_ptr<const void> vida_ = std::make_shared<int>(0);
};

// "Novo", "Aberto", "Fechado", "Destruido".
std::string_view NomeEstadoForm(EstadoForm estado);

} // namespace fw
