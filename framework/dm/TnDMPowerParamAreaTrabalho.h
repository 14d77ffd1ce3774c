#pragma once
// A work area: a page that gathers the screens of one theme under a title, a description, a help link and a
// menu. By default the menu lists the main-menu actions that name this class as their work area, grouped by
// the last segment of their category ("01 Cadastros" -> group "Cadastros", groups in the segments' order);
// an action whose last segment is the area's own title sits at the top, outside the groups.

#include "framework/dm/AcoesAreasTrabalho.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnMenu.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace fw {

// RGB as 0xRRGGBB.
inline constexpr std::uint32_t kCorMenuAreaPadrao = 0x2F5597;
// The base name every work area registers with (RegistrarClasse's classeBase).
inline constexpr const char* kBaseAreaTrabalho = "TnDMPowerParamAreaTrabalho";

class TnDMPowerParamAreaTrabalho : public TnDMPowerParam {
public:
    TnDMPowerParamAreaTrabalho(Sessao& sessao, const DeclaracaoProcesso& declaracao);

    // Slots, in order; each override may call the inherited one.
    // Empty here.
    virtual std::string GetDescricaoArea() const;
    // The setting AreasTrabalho/<class name>; empty (no link) when it is not set.
    virtual std::string GetUrlAjuda() const;
    // 0xRRGGBB; kCorMenuAreaPadrao here.
    virtual std::uint32_t GetMenuColor() const;
    // Fills the area's menu from the actions of the installation's modules (see above).
    virtual void CreateMenuItems(TnMenu& raiz);
    // The panel's caption, else the menu entry's caption.
    virtual std::string GetTituloArea() const;
    // What the page shows for one menu node: {"caption", "classe", "itens"} as TnMenu::ParaJson.
    virtual nlohmann::json CarregarDetalhe(const TnMenu& item);

    // Each of the following reads the registered actions afresh; its form taking `acoes` reads them from
    // there, so that the areas of one request or listing share one reading.

    // A new tree from CreateMenuItems.
    std::unique_ptr<TnMenu> MontarMenuArea();
    std::unique_ptr<TnMenu> MontarMenuArea(AcoesAreasTrabalho& acoes);
    // The tree as the session's user may use it: items whose class is not registered are left out (each
    // such class logged once per run), so are items whose class the user may not open, and the groups left
    // empty.
    std::unique_ptr<TnMenu> MontarMenuUsuario();
    std::unique_ptr<TnMenu> MontarMenuUsuario(AcoesAreasTrabalho& acoes);
    // The page the browser draws: {"classe", "titulo", "descricao", "cor": "#RRGGBB", "urlAjuda" (only when
    // set), "menu": MontarMenuUsuario as TnMenu::ParaJson}.
    nlohmann::json PaginaArea();
    nlohmann::json PaginaArea(AcoesAreasTrabalho& acoes);

private:
    // The members CreateMenuItems fills the tree with.
    void AcrescentarMembros(TnMenu& raiz, AcoesAreasTrabalho& lidas);

    // The reading of the menu being built; null outside MontarMenuArea.
    AcoesAreasTrabalho* acoesEmUso_ = nullptr;
};

// False only when the class is a work area whose menu holds nothing the session's user may open; an area
// so empty is not shown.
bool AreaTrabalhoComAcoes(Sessao& sessao, std::string_view classe);
bool AreaTrabalhoComAcoes(Sessao& sessao, std::string_view classe, AcoesAreasTrabalho& acoes);

} // namespace fw
