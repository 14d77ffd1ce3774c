// A maintenance class with one menu entry, registered when the library opens.

#include "tests/modulos/TesteBase/TesteBase.h"

#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"

#include <set>

// Must stay "act" plus the class name registered below: the library that links this one hashes it
// as its menu entry's parent.
const char* NomeAcaoTesteBiblioteca() {
    return "actTVornDMTesteBiblioteca";
}

namespace {

class TVornDMTesteBiblioteca : public fw::TnDM {
public:
    using TnDM::TnDM;
};

void GerarAcoes(fw::ListaAcoes& acoes, const std::set<int>& modulos) {
    // Without module 1 the class is still registered, but gets no menu entry.
    if (!modulos.contains(1)) return;
    acoes.push_back({.categoria = "99 Testes de biblioteca", .caption = "Teste de biblioteca"});
}

const fw::RegistrarClasse<TVornDMTesteBiblioteca> reg{"TVornDMTesteBiblioteca", "TnDM", GerarAcoes};
[[maybe_unused]] const int aberturas = ++AberturasTesteBase();

} // namespace
