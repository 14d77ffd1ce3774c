// The company chart in a lookup grid with the option "Sintética": the synthetic accounts above each match
// are listed with it.

#include "entries/managerial_balances/VornFCPlanoEspec_U.h"
#include "entries/managerial_balances/nFrmConGridPlanosFiltros_U.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {

namespace {

class TVornFCPlanoEspecFiltros : public TnFrmConGridPlanosFiltros {
public:
    TVornFCPlanoEspecFiltros(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
        : TnFrmConGridPlanosFiltros(sessao, declaracao) {
        CampoClassif = "CLASSIFCONTA";
        CampoTipo = "TIPOCONTA";
    }
};

} // namespace

static const fw::RegistrarCadastro<TVornFCPlanoEspecFiltros> regFCPlanoEspecFiltros{
    "TVornFCPlanoEspecFiltros", DeclaracaoFCPlanoEspec()};

} // namespace vorn
