#pragma once
// A control of the headless form model: a named node with the state a desktop widget would show (caption,
// hint, visibility, value, style, colour, geometry) and its children. Nothing is drawn; the browser client
// renders the tree from ParaJson. Colours are RGB (0xRRGGBB).
//
// Names are unique within one tree (ASCII case ignored); unnamed controls (labels, spacers) are allowed
// and cannot be found by name.

#include "framework/base/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The kinds the client knows; Tipo() is free text so that modules may add their own.
namespace tipo_controle {
inline constexpr std::string_view Panel = "Panel";
inline constexpr std::string_view Label = "Label";
inline constexpr std::string_view Edit = "Edit";
inline constexpr std::string_view Memo = "Memo";
inline constexpr std::string_view ComboBox = "ComboBox";
inline constexpr std::string_view CheckBox = "CheckBox";
inline constexpr std::string_view Splitter = "Splitter";
inline constexpr std::string_view PageControl = "PageControl";
inline constexpr std::string_view TabSheet = "TabSheet";
inline constexpr std::string_view Frame = "Frame";
inline constexpr std::string_view Grid = "Grid";
inline constexpr std::string_view Button = "Button";
inline constexpr std::string_view GroupBox = "GroupBox";
inline constexpr std::string_view ScrollBox = "ScrollBox";
inline constexpr std::string_view ToolBar = "ToolBar";
inline constexpr std::string_view ToolButton = "ToolButton";
} // namespace tipo_controle

enum class OperacaoControle { Inserido, Removido };

class TnControle {
public:
    // Called on the root of a tree when a control joins or leaves it (the form's Notification).
    using Observador = std::function<void(TnControle&, OperacaoControle)>;

    TnControle(std::string_view tipo, std::string nome);
    virtual ~TnControle();
    TnControle(const TnControle&) = delete;
    TnControle& operator=(const TnControle&) = delete;

    const std::string& Nome() const { return nome_; }
    const std::string& Tipo() const { return tipo_; }
    TnControle* Pai() const { return pai_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string v) { caption_ = std::move(v); }
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string v) { hint_ = std::move(v); }
    bool Visible() const { return visible_.value_or(true); }
    void SetVisible(bool v) { visible_ = v; }
    bool Enabled() const { return enabled_.value_or(true); }
    void SetEnabled(bool v) { enabled_ = v; }
    bool ReadOnly() const { return readOnly_.value_or(false); }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // The editor's mark of a value that must be filled.
    bool Requerido() const { return requerido_.value_or(false); }
    void SetRequerido(bool v) { requerido_ = v; }
    const Variant& Valor() const { return valor_; }
    void SetValor(Variant v) { valor_ = std::move(v); }
    // A style class name the client maps to its own look.
    const std::string& Estilo() const { return estilo_; }
    void SetEstilo(std::string v) { estilo_ = std::move(v); }
    // White while not set; TemCor tells them apart.
    std::uint32_t Cor() const { return cor_.value_or(0xFFFFFFu); }
    bool TemCor() const { return cor_.has_value(); }
    void SetCor(std::uint32_t rgb) { cor_ = rgb & 0xFFFFFFu; }
    void SetFonteNegrito(bool v) { negrito_ = v; }

    int Left() const { return left_.value_or(0); }
    int Top() const { return top_.value_or(0); }
    int Width() const { return width_.value_or(0); }
    int Height() const { return height_.value_or(0); }
    void SetTop(int v) { top_ = v; }
    void SetHeight(int v) { height_ = v; }
    void SetBounds(int left, int top, int width, int height);
    // -1 when not in the tab order.
    int TabOrder() const { return tabOrder_.value_or(-1); }
    void SetTabOrder(int v) { tabOrder_ = v; }

    // What an editor shows: a field of the form's dataset, or an item of a panel, by name. A control binds
    // to one of them; setting one clears the other.
    const std::string& Campo() const { return campo_; }
    void SetCampo(std::string nomeCampo);
    const std::string& Item() const { return item_; }
    void SetItem(std::string alias);

    // Adds at the end and returns the child. Raises ENError when a name of the child's subtree is already
    // used in this tree.
    TnControle& Adicionar(std::unique_ptr<TnControle> filho);
    // Builds a child of a kind: Criar<TnControle>(tipo_controle::Edit, "edtNome").
    template <class T = TnControle, class... Args> T& Criar(Args&&... args) {
        auto novo = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *novo;
        Adicionar(std::move(novo));
        return ref;
    }
    // This control or one below it; nullptr when missing. ASCII case ignored.
    TnControle* Achar(std::string_view nome);
    const TnControle* Achar(std::string_view nome) const;
    // Takes the named control (below this one) out of the tree and hands it over; nullptr when missing.
    std::unique_ptr<TnControle> Remover(std::string_view nome);

    std::size_t QtdFilhos() const { return filhos_.size(); }
    TnControle& Filho(std::size_t i) const { return *filhos_.at(i); }
    // Depth-first, this control first.
    void ParaCada(const std::function<void(TnControle&)>& fn);

    void SetObservador(Observador fn) { observador_ = std::move(fn); }

    // {"tipo", "nome", then only what was set: "caption", "hint", "visivel", "habilitado", "somenteLeitura",
    // "requerido", "valor", "estilo", "cor" ("#RRGGBB"), "negrito", "left", "top", "width", "height",
    // "tabOrder", "campo", "item", kind-specific keys, "filhos"}.
    nlohmann::json ParaJson() const;

protected:
    // Kind-specific keys of a subclass.
    virtual void CompletarJson(nlohmann::json& json) const;

private:
    TnControle& Raiz();
    void Notificar(TnControle& controle, OperacaoControle op);

    std::string tipo_;
    std::string nome_;
    TnControle* pai_ = nullptr;
    std::vector<std::unique_ptr<TnControle>> filhos_;
    Observador observador_;

    std::string caption_;
    std::string hint_;
    std::optional<bool> visible_;
    std::optional<bool> enabled_;
    std::optional<bool> readOnly_;
    std::optional<bool> requerido_;
    Variant valor_;
    std::string estilo_;
    std::optional<std::uint32_t> cor_;
    std::optional<bool> negrito_;
    std::optional<int> left_, top_, width_, height_, tabOrder_;
    std::string campo_;
    std::string item_;
};

// "#RRGGBB".
std::string CorParaTexto(std::uint32_t rgb);

} // namespace fw
