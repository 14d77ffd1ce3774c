#pragma once
// The main menu built from the registered classes: every class adds its actions for the installation's
// module set, and the actions are arranged by their category, a "\"-separated path of numbered segments
// ("10 Cadastros\100 Centro de Custos").

#include "framework/dm/Registro.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;

// A set of module ordinals as one bit each (bit 1: Vorn), the form installations store it in.
class TnPerModulos {
public:
    static constexpr int MaiorModulo = 63;

    TnPerModulos() = default;
    explicit TnPerModulos(std::uint64_t mascara) : mascara_(mascara) {}
    // No list-of-int constructor: TnPerModulos{54879} must stay a mask. Raises ENError on an ordinal
    // outside 0..MaiorModulo.
    explicit TnPerModulos(const std::set<int>& modulos);

    bool Contem(int modulo) const;
    std::uint64_t Mascara() const { return mascara_; }
    std::set<int> Modulos() const;

    bool operator==(const TnPerModulos&) const = default;

private:
    void Incluir(int modulo);

    std::uint64_t mascara_ = 0;
};

struct NoMenu {
    std::string segmento; // "10 Cadastros"; empty at the root
    int ordem = 0;        // the segment's leading number
    std::vector<NoMenu> filhos;
    std::vector<AcaoMenu> acoes;
    // Actions placed under another action of this node (hashPai), by GetHashComp of the parent's name.
    std::map<std::uint32_t, std::vector<AcaoMenu>> subAcoes;
};

// Every action the registered classes give for the module set, menu or not, each with its name filled
// ("act" + class name when the class left it empty) and its class. Classes in name order, each class's
// actions in the order it added them.
ListaAcoes TodasAcoes(const std::set<int>& modulos);

// The action of that name (ASCII case ignored) among TodasAcoes, with its class.
std::optional<AcaoMenu> AcharAcaoMenu(std::string_view nome, const std::set<int>& modulos);
// A class as the user knows it: the caption of its menu action in quotes, or "esta tela" for a class
// without one (never the class's own name).
std::string NomeClasseParaUsuario(const std::set<int>& modulos, std::string_view classe);

// The menu tree of the actions with criarMenu. Segments are ordered by their leading number, then name;
// actions by ordem, then caption. A parent that matches no action, or a ring of parents, leaves the action
// at its own category and adds a line to avisos.
NoMenu MontarMenu(const std::set<int>& modulos, std::vector<std::string>* avisos = nullptr);
// The tree as the menus show it: MontarMenu with JuntarCategorias applied.
NoMenu MontarMenuUnido(const std::set<int>& modulos, std::vector<std::string>* avisos = nullptr);
// The same, without the actions the web does not serve (criarHTTP false); the web joins it
// (JuntarCategorias) once the user's rights have been applied.
NoMenu MontarMenuWeb(const std::set<int>& modulos, std::vector<std::string>* avisos = nullptr);
// The same from TodasAcoes already read, for a caller that needs them for more than the menu.
NoMenu MontarMenuWebDasAcoes(ListaAcoes todas, std::vector<std::string>* avisos = nullptr);

// One node per name at each level, as menus show them: categories whose names are equal but for case,
// accents and number ("01 Cadastros", "10 Cadastros") become one node with the lowest number, holding the
// actions and categories of all (merged the same way). Of the actions of a node (or under one action) that
// share a name or a caption only the first by order stays, and what hung under the others hangs under it.
void JuntarCategorias(NoMenu& no);

// Places actions that no class declares (the main form's own) at their categories of the tree, in order.
void AcrescentarAcoesMenu(NoMenu& raiz, const ListaAcoes& acoes);

// The segment's name without its number: "10 Cadastros" -> "Cadastros".
std::string NomeSegmento(std::string_view segmento);

// "Cadastros > Centro de Custos > Caption" for the action named nomeAcao (ASCII case ignored), for
// messages; empty when the tree has no such action.
std::string GetMenuAction(const NoMenu& raiz, std::string_view nomeAcao);

// False only when the action is under rights control and the session's user lacks its right.
bool AcaoPermitida(const AcaoMenu& acao, Sessao& sessao);
// The session's user may open the class: none of the menu actions it declares is under rights control, or
// the user holds the right of one of them. Raises EClasseNaoRegistrada for an unknown class.
bool ClassePermitida(Sessao& sessao, std::string_view classe);

// {"segmento", "nome", "ordem", "filhos": [...], "acoes": [{"nome", "caption", ..., "acoes": [...]}]}
nlohmann::json MenuParaJson(const NoMenu& raiz);

} // namespace fw
