// A process whose menu entry hangs under the action of the library it links.

#include "tests/modulos/TesteBase/TesteBase.h"

#include "framework/base/Hash.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"

#include <set>

namespace {

class TVornDPTesteLista : public fw::TnDM {
public:
    using TnDM::TnDM;
};

void GerarAcoes(fw::ListaAcoes& acoes, const std::set<int>& modulos) {
    if (!modulos.contains(1)) return;
    acoes.push_back({.categoria = "50 Processos",
                     .caption = "Teste de lista",
                     .hashPai = fw::GetHashComp(NomeAcaoTesteBiblioteca())});
}

const fw::RegistrarClasse<TVornDPTesteLista> reg{"TVornDPTesteLista", "TnDM", GerarAcoes};

} // namespace
