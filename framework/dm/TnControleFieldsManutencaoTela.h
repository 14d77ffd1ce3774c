#pragma once
// Marks a module's screen fields as being set by code for the length of a closure, so that the screen's
// change handlers can tell a value the code wrote from one the user typed. A session service; calls nest
// and the mark is restored when the closure raises.
//
//   TnControleFieldsManutencaoTela::Controlar(dm, [&] { cds.FieldByName("VALOR").SetValue(total); });
//   ... in a handler: if (TnControleFieldsManutencaoTela::Controlando(dm)) return;

#include <functional>
#include <map>

namespace fw {

class Sessao;
class TnDM;

class TnControleFieldsManutencaoTela {
public:
    explicit TnControleFieldsManutencaoTela(Sessao&) {}

    static void Controlar(TnDM& dm, const std::function<void()>& fn);
    // True inside a Controlar of the module.
    static bool Controlando(const TnDM& dm);

private:
    std::map<const TnDM*, int> niveis_;
};

} // namespace fw
