/*
 * Holds what the work areas share: a builder for their declaration and a base class that answers
 * the description and colour from the data each area hands over.
 */
#include "result_screens/work_areas/VornDPAreaTrabalho_U.h"

#include <utility>

namespace vorn {

fw::DeclaracaoProcesso DeclaracaoAreaTrabalho(std::string titulo, std::string captionMenu, int ordem,
                                              std::optional<std::string> verificaSelecao) {
    return {.caption = std::move(titulo),
            .menus = {{.categoria = "00 Áreas de Trabalho",
                       .caption = std::move(captionMenu),
                       .ordem = ordem,
                       .controlaDireito = true,
                       .verificaSelecao = std::move(verificaSelecao)}}};
}

// dados_ is a reference, not a copy, so the caller's object must outlive the area. The areas pass
// constants of their own source files; a temporary would dangle.
TVornDPAreaTrabalho::TVornDPAreaTrabalho(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao,
                                         const DadosAreaTrabalho& dados)
    : TnDMPowerParamAreaTrabalho(s, declaracao), dados_(dados) {}

std::string TVornDPAreaTrabalho::GetDescricaoArea() const {
    return dados_.descricao;
}

std::uint32_t TVornDPAreaTrabalho::GetMenuColor() const {
    return dados_.cor;
}

} // namespace vorn
