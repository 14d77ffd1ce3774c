/*
 * Overrides the container hooks of TnFrmCadastro so that its field layout lands in a scroll box,
 * then stacks the containers. Area and ContainerSemGrupo look a control up by name before creating
 * it, while ContainerGrupo creates a box at each call and relies on being called once per group.
 */
#include "framework/dm/TnFrmCadScrollBox.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

constexpr int kMargemTnFrmCadScrollBox = 8;
constexpr int kTituloGrupo = 20;

// The height the editors of the container take.
int AlturaOcupada(const TnControle& container) {
    int fim = 0;
    for (std::size_t i = 0; i < container.QtdFilhos(); ++i) {
        const auto& c = container.Filho(i);
        fim = std::max(fim, c.Top() + c.Height());
    }
    return fim;
}

} // namespace

TnControle& TnFrmCadScrollBox::Area() {
    if (auto* area = Raiz().Achar("sbxCampos")) return *area;
    return Raiz().Criar<TnControle>(tipo_controle::ScrollBox, "sbxCampos");
}

TnControle& TnFrmCadScrollBox::ContainerSemGrupo() {
    auto& area = Area();
    if (auto* painel = area.Achar("pnlCampos")) return *painel;
    return area.Criar<TnControle>(tipo_controle::Panel, "pnlCampos");
}

TnControle& TnFrmCadScrollBox::ContainerGrupo(const std::string& captionGrupo, std::size_t indice) {
    auto& grupo = Area().Criar<TnControle>(tipo_controle::GroupBox, fmt::format("gbGrupo{}", indice));
    grupo.SetCaption(captionGrupo);
    return grupo;
}

void TnFrmCadScrollBox::MontarCampos() {
    // The base creates the containers and places the editors; the heights are known only after it.
    TnFrmCadastro::MontarCampos();
    // Each container as tall as its editors, one below the other.
    auto& area = Area();
    int top = 0;
    for (std::size_t i = 0; i < area.QtdFilhos(); ++i) {
        auto& container = area.Filho(i);
        const int titulo = container.Tipo() == tipo_controle::GroupBox ? kTituloGrupo : 0;
        container.SetTop(top);
        // For a first group box with two one-line editors, the second ends at 8 + 29 + 21 = 58, so
        // the height is 20 + 58 + 8 = 86 and the next container starts at 94.
        container.SetHeight(titulo + AlturaOcupada(container) + kMargemTnFrmCadScrollBox);
        top += container.Height() + kMargemTnFrmCadScrollBox;
    }
}

} // namespace fw
