#pragma once
// The registered actions as the work areas' menus read them: each area's members and the user's right on
// each class. Every class's entry generator runs once per reading, so a request or a listing that builds
// several areas' menus keeps one reading for all of them rather than one per area and per item.

#include "framework/dm/Registro.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

class Sessao;

class AcoesAreasTrabalho {
public:
    // Reads nothing yet: the actions when the first area's members are asked for, a class's right when it
    // is asked for (from the actions once they are read). Lives within one request: rights and registered
    // classes are taken as they were when first read.
    explicit AcoesAreasTrabalho(Sessao& sessao);
    // The same over TodasAcoes for the session's module set already read by the caller.
    AcoesAreasTrabalho(Sessao& sessao, ListaAcoes todas);

    // The actions (TodasAcoes for the session's module set) that name the class as their work area
    // (MesmoNomeClasse), in TodasAcoes's order.
    std::vector<const AcaoMenu*> Membros(std::string_view area);
    // What ClassePermitida says of the registered class.
    bool ClassePermitida(std::string_view classe);

private:
    void LerAcoes();

    Sessao& sessao_;
    bool lidas_ = false;
    bool dadas_ = false;
    ListaAcoes acoes_;
    // By the folded name of the work area the actions give, their positions in acoes_.
    std::unordered_map<std::string, std::vector<std::size_t>> porArea_;
    // By folded class name: a class asked for before the actions were read, and every class with actions.
    std::unordered_map<std::string, bool> permitidas_;
};

} // namespace fw
