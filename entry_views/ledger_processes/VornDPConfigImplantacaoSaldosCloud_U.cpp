#include "entry_views/ledger_processes/VornDPConfigImplantacaoSaldosCloud_U.h"

#include "framework/base/Texto.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Globais.h"
#include "framework/session/Sessao.h"

namespace vorn {

void TVornDPConfigImplantacaoSaldosCloud::ValidarDado() {
    TVornDPConfigImplantacaoSaldos::ValidarDado();
    const auto empresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    // An active company of 0 names none (a session that never chose one).
    const auto ativa = GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva");
    if (ativa != 0 && empresa != ativa)
        throw fw::EnParam("pCodigoEmpresa", "Empresa difere da empresa selecionada!");
    if (empresa == 0) throw fw::EnParam("pCodigoEmpresa", "Parâmetro empresa não preenchido!");
}

// No menu entry of its own: the desktop's name has it.
static const fw::RegistrarClasse<TVornDPConfigImplantacaoSaldosCloud> registroDPConfigImplantacaoSaldosCloud{
    "TVornDPConfigImplantacaoSaldosCloud", "TVornDPConfigImplantacaoSaldos"};

} // namespace vorn
