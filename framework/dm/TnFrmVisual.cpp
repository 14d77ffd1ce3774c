/*
 * Keeps the controls, toolbar, popups and status texts of a form and drives its life cycle.
 * Mostrar, Fechar and Destruir change the state and call the virtual events in a fixed order,
 * which derived forms fill in. A shared token lives while the form is usable, so work posted for
 * later can tell that the form was closed meanwhile. ParaJson gathers everything into one object
 * and lets the subclass add to it.
 */
#include "framework/dm/TnFrmVisual.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

// The root takes its name from nome_, because the parameter has already been moved from; nome_
// must therefore stay declared before raiz_. The observer keeps a pointer to this form, which
// holds because forms cannot be copied.
TnFrmVisual::TnFrmVisual(std::string nome, std::string caption)
    : nome_(std::move(nome)), raiz_("Form", nome_), toolbar_(tipo_controle::ToolBar, "ToolBar") {
    raiz_.SetCaption(std::move(caption));
    raiz_.SetObservador([this](TnControle& c, OperacaoControle op) { Notification(c, op); });
}

TnFrmVisual::~TnFrmVisual() = default;

TnControle* TnFrmVisual::Achar(std::string_view nome) {
    // The tree is searched first, so its control wins over a toolbar button of the same name.
    if (auto* c = raiz_.Achar(nome)) return c;
    return toolbar_.Achar(nome);
}

TnToolButton& TnFrmVisual::CriarToolButton(std::string nome, std::string caption, std::string hint,
                                           TnAction* acao) {
    if (raiz_.Achar(nome)) throw ENError(fmt::format("Já existe um controle de nome {} em {}", nome, nome_));
    return toolbar_.Criar<TnToolButton>(std::move(nome), std::move(caption), std::move(hint), acao);
}

bool TnFrmVisual::ClicarToolButton(std::string_view nome) {
    // A toolbar control that is not a button is treated like a missing one.
    auto* botao = dynamic_cast<TnToolButton*>(toolbar_.Achar(nome));
    if (!botao) throw ENError(fmt::format("Botão {} não existe em {}", nome, nome_));
    return botao->Clicar();
}

TnPopupMenu& TnFrmVisual::CriarPopup(std::string nome) {
    if (Popup(nome)) throw ENError(fmt::format("Já existe um menu de nome {} em {}", nome, nome_));
    // The popups live in a vector, so creating another one may move them: a reference from here
    // should not be kept across a later CriarPopup.
    return popups_.emplace_back(std::move(nome));
}

TnPopupMenu* TnFrmVisual::Popup(std::string_view nome) {
    auto it = std::find_if(popups_.begin(), popups_.end(),
                           [&](const auto& p) { return MesmoTexto(p.Nome(), nome); });
    return it == popups_.end() ? nullptr : &*it;
}

void TnFrmVisual::SetStatusPanel(std::size_t indice, std::string texto) {
    // Setting panel 3 when only panel 0 exists gives four panels, with 1 and 2 empty.
    if (indice >= status_.size()) status_.resize(indice + 1);
    status_[indice] = std::move(texto);
}

const std::string& TnFrmVisual::StatusPanel(std::size_t indice) const {
    // Static because the method returns a reference, which must outlive the call for a missing
    // panel too.
    static const std::string vazio;
    return indice < status_.size() ? status_[indice] : vazio;
}

void TnFrmVisual::Mostrar() {
    if (estado_ == EstadoForm::Destruido)
        throw ENError(fmt::format("O formulário {} já foi destruído", nome_));
    if (!criado_) {
        // Set before the event, so a Mostrar called from within FormCreate does not build the
        // controls twice.
        criado_ = true;
        FormCreate();
    }
    // Showing an open form keeps its token. After Fechar a new one is made, so handles taken
    // before the close stay expired even though the form is open again.
    if (!vida_) vida_ = std::make_shared<int>(0);
    estado_ = EstadoForm::Aberto;
    FormShow();
}

bool TnFrmVisual::Fechar() {
    if (estado_ != EstadoForm::Aberto) return true;
    if (!CloseQuery()) return false;
    // FormClose runs while the state is still Aberto and the token alive; both change only
    // afterwards.
    FormClose();
    estado_ = EstadoForm::Fechado;
    vida_.reset();
    return true;
}

void TnFrmVisual::Destruir() {
    if (estado_ == EstadoForm::Destruido) return;
    if (estado_ == EstadoForm::Aberto) FormClose();
    vida_.reset();
    // The state changes before FormDestroy, so a nested Destruir returns at once and the event
    // cannot run twice.
    estado_ = EstadoForm::Destruido;
    FormDestroy();
}

nlohmann::json TnFrmVisual::ParaJson() const {
    auto botoes = nlohmann::json::array();
    for (std::size_t i = 0; i < toolbar_.QtdFilhos(); ++i)
        botoes.push_back(toolbar_.Filho(i).ParaJson());
    auto popups = nlohmann::json::array();
    for (const auto& p : popups_)
        popups.push_back(p.ParaJson());
    nlohmann::json json{{"nome", nome_},
                        {"caption", raiz_.Caption()},
                        {"estado", NomeEstadoForm(estado_)},
                        {"modalResult", modalResult_},
                        {"controles", raiz_.ParaJson()},
                        {"toolbar", std::move(botoes)},
                        {"popups", std::move(popups)},
                        {"status", status_}};
    // Comes last, so a key the subclass assigns replaces a common one of the same name.
    CompletarJson(json);
    return json;
}

std::string_view NomeEstadoForm(EstadoForm estado) {
    switch (estado) {
    case EstadoForm::Novo:
        return "Novo";
    case EstadoForm::Aberto:
        return "Aberto";
    case EstadoForm::Fechado:
        return "Fechado";
    case EstadoForm::Destruido:
        return "Destruido";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

} // namespace fw
