#pragma once
// One menu entry of a class, declared as data for every suite module it serves: a register, its lookup and a
// process list theirs the same way.
//
//   .menus = {{.categoria = "10 Cadastros\\140 Idiomas", .caption = "Idiomas", .ordem = 10},
//             {.modulos = {ModuloSistema::Tirun}, .categoria = "01 Cadastros\\180 Idiomas", .caption =
//             "Idiomas"}}

#include "framework/dm/Registro.h"
#include "framework/session/Personalizacao.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fw {

struct EntradaMenu {
    // The entry is added when the installation runs one of `modulos` and none of `ausentes`.
    std::set<ModuloSistema> modulos{ModuloSistema::Vorn};
    std::set<ModuloSistema> ausentes;
    std::string categoria;
    std::string caption;
    int ordem = 0;
    bool controlaDireito = true;
    bool criarMenu = true;
    bool criarHTTP = true;
    bool separador = false;
    // The name of the action this one hangs under.
    std::string acaoPai;
    std::string atalho;
    std::string classeAreaTrabalho;
    // The wizard whose step the class is; empty for none.
    std::string classeWizard;
    // Replaces the selection the class needs.
    std::optional<std::string> verificaSelecao;
    // The entry carries no selection when the installation runs one of these.
    std::set<ModuloSistema> semSelecaoCom;
};

// A lookup's entry only names the class: no menu item, no right.
EntradaMenu EntradaConsulta(EntradaMenu entrada);

// The actions "act" + classe, each with the class's selection, for the entries whose modules the installation
// runs.
GeradorAcoes AcoesDasEntradas(std::vector<EntradaMenu> entradas, std::string classe,
                              std::string verificaSelecao);

// Whether the installation's module set (ordinals) holds any of `modulos`.
bool RodaAlgum(const std::set<ModuloSistema>& modulos, const std::set<int>& instalados);

} // namespace fw
