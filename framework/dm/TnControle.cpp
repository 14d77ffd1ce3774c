/*
 * Keeps a tree of named controls and turns it into JSON. Each parent owns its children, and each
 * child points back to its parent, which is how any node reaches the root. Adicionar checks names
 * against the whole tree and Remover detaches a subtree; both report to the observer held by the
 * root. ParaJson walks the same tree downwards, with CompletarJson as the hook for subclasses.
 */
#include "framework/dm/TnControle.h"

#include "framework/base/Erros.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

TnControle::TnControle(std::string_view tipo, std::string nome) : tipo_(tipo), nome_(std::move(nome)) {}

TnControle::~TnControle() = default;

void TnControle::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TnControle::SetCampo(std::string nomeCampo) {
    campo_ = std::move(nomeCampo);
    item_.clear();
}

void TnControle::SetItem(std::string alias) {
    item_ = std::move(alias);
    campo_.clear();
}

TnControle& TnControle::Raiz() {
    TnControle* c = this;
    while (c->pai_)
        c = c->pai_;
    return *c;
}

void TnControle::Notificar(TnControle& controle, OperacaoControle op) {
    TnControle& raiz = Raiz();
    // Only the root's observer is called, whichever node the change was made on.
    if (raiz.observador_) raiz.observador_(controle, op);
}

TnControle& TnControle::Adicionar(std::unique_ptr<TnControle> filho) {
    if (!filho) throw ENError("Controle nulo não pode ser adicionado");
    TnControle& raiz = Raiz();
    // The whole incoming subtree is checked before anything is linked, so a clash leaves this tree
    // unchanged. Adding a panel that contains edtNome fails if EDTNOME exists anywhere under the
    // root, not just among the siblings.
    filho->ParaCada([&](TnControle& c) {
        if (!c.nome_.empty() && raiz.Achar(c.nome_))
            throw ENError(fmt::format("Já existe um controle de nome {} em {}", c.nome_, raiz.nome_));
    });
    filho->pai_ = this;
    // The child is no longer a root, so an observer of its own would not be called.
    filho->observador_ = nullptr;
    filhos_.push_back(std::move(filho));
    TnControle& ref = *filhos_.back();
    // One notice covers the whole subtree; an observer that needs the descendants has to walk them
    // from this control.
    Notificar(ref, OperacaoControle::Inserido);
    return ref;
}

TnControle* TnControle::Achar(std::string_view nome) {
    // as_const selects the const overload; without it this method would call itself endlessly.
    return const_cast<TnControle*>(std::as_const(*this).Achar(nome));
}

const TnControle* TnControle::Achar(std::string_view nome) const {
    if (nome.empty()) return nullptr;
    if (MesmoTexto(nome_, nome)) return this;
    for (const auto& filho : filhos_)
        if (const auto* achado = filho->Achar(nome)) return achado;
    return nullptr;
}

std::unique_ptr<TnControle> TnControle::Remover(std::string_view nome) {
    TnControle* alvo = Achar(nome);
    // This control cannot remove itself, since its parent or an outside holder owns it. Any other
    // match lies below it and so has a parent to dereference.
    if (!alvo || alvo == this) return nullptr;
    auto& irmaos = alvo->pai_->filhos_;
    auto it = std::find_if(irmaos.begin(), irmaos.end(), [&](const auto& f) { return f.get() == alvo; });
    auto removido = std::move(*it);
    irmaos.erase(it);
    // At this point the control is out of its parent's list, so Achar no longer finds it, but
    // Pai() still gives the observer the old parent.
    Notificar(*removido, OperacaoControle::Removido);
    removido->pai_ = nullptr;
    return removido;
}

void TnControle::ParaCada(const std::function<void(TnControle&)>& fn) {
    fn(*this);
    for (const auto& filho : filhos_)
        filho->ParaCada(fn);
}

void TnControle::CompletarJson(nlohmann::json& /*json*/) const {}

namespace {

template <class T> void SeDefinido(nlohmann::json& json, const char* chave, const std::optional<T>& valor) {
    // Tests whether a value was set, not what it is: an explicit false or 0 is written, an unset
    // one is left out.
    if (valor) json[chave] = *valor;
}

void SeNaoVazio(nlohmann::json& json, const char* chave, const std::string& valor) {
    if (!valor.empty()) json[chave] = valor;
}

} // namespace

nlohmann::json TnControle::ParaJson() const {
    nlohmann::json json{{"tipo", tipo_}, {"nome", nome_}};
    SeNaoVazio(json, "caption", caption_);
    SeNaoVazio(json, "hint", hint_);
    SeDefinido(json, "visivel", visible_);
    SeDefinido(json, "habilitado", enabled_);
    SeDefinido(json, "somenteLeitura", readOnly_);
    SeDefinido(json, "requerido", requerido_);
    if (!valor_.IsNull()) json["valor"] = VariantParaJson(valor_);
    SeNaoVazio(json, "estilo", estilo_);
    if (cor_) json["cor"] = CorParaTexto(*cor_);
    SeDefinido(json, "negrito", negrito_);
    SeDefinido(json, "left", left_);
    SeDefinido(json, "top", top_);
    SeDefinido(json, "width", width_);
    SeDefinido(json, "height", height_);
    SeDefinido(json, "tabOrder", tabOrder_);
    SeNaoVazio(json, "campo", campo_);
    SeNaoVazio(json, "item", item_);
    // Runs after the common keys, so a subclass can replace them, and before "filhos", which
    // overwrites a key of that name when there are children.
    CompletarJson(json);
    if (!filhos_.empty()) {
        auto filhos = nlohmann::json::array();
        for (const auto& filho : filhos_)
            filhos.push_back(filho->ParaJson());
        json["filhos"] = std::move(filhos);
    }
    return json;
}

std::string CorParaTexto(std::uint32_t rgb) {
    // Padded to six digits after dropping higher bits: 0xFF gives "#0000FF", and 0xFF01A2B3 gives
    // "#01A2B3".
    return fmt::format("#{:06X}", rgb & 0xFFFFFFu);
}

} // namespace fw
