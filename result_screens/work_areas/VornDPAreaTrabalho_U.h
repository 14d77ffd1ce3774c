#pragma once
// The common ground of this library's work areas: each one is a declaration (its menu entry under
// "00 Áreas de Trabalho"), a description and a menu colour; the help link is the setting
// AreasTrabalho/<class name>, so no address is built in and an unset one shows no link.

#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"

#include <cstdint>
#include <string>

namespace vorn {

// RGB(220, 93, 52), the colour of most areas' menus.
inline constexpr std::uint32_t kCorMenuAreaVorn = 0xDC5D34;

struct DadosAreaTrabalho {
    std::string descricao;
    std::uint32_t cor = fw::kCorMenuAreaPadrao;
};

// The area's own menu entry: "00 Áreas de Trabalho", rights controlled; the selection key only when the area
// needs one.
fw::DeclaracaoProcesso DeclaracaoAreaTrabalho(std::string titulo, std::string captionMenu, int ordem,
                                              std::optional<std::string> verificaSelecao = std::nullopt);

class TVornDPAreaTrabalho : public fw::TnDMPowerParamAreaTrabalho {
public:
    TVornDPAreaTrabalho(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao,
                        const DadosAreaTrabalho& dados);

    std::string GetDescricaoArea() const override;
    std::uint32_t GetMenuColor() const override;

private:
    const DadosAreaTrabalho& dados_;
};

} // namespace vorn
