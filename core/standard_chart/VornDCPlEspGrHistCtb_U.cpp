/*
 * Makes the lookup of account and history group pairs from the register's declaration, with a menu
 * entry and one index for each side of the pair.
 */
#include "core/standard_chart/VornDCPlEspGrHistCtb_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMPlEspGrHistCtb_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCPlEspGrHistCtb() {
    // Built once, on the first call, and returned by reference afterwards. The indices let the
    // same rows be ordered by account or by history group; no query is passed here.
    static const fw::DeclaracaoTela declaracao =
        DeclaracaoDeConsulta(DeclaracaoPlEspGrHistCtb(),
                             {.menu = MenuConsulta("01 Cadastros\\13 Históricos Contábeis\\00 Consultas",
                                                   "Grupo de Históricos para Contas Específicas", 6),
                              .indices = {{.nome = "Conta Contábil", .campos = "ContaCtb"},
                                          {.nome = "Grupo de Histórico", .campos = "CodigoGrupoHistCtb"}}});
    return declaracao;
}

} // namespace

TVornDCPlEspGrHistCtb::TVornDCPlEspGrHistCtb(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCPlEspGrHistCtb()) {}

static const fw::RegistrarClasse<TVornDCPlEspGrHistCtb> regVornDCPlEspGrHistCtb{
    "TVornDCPlEspGrHistCtb", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCPlEspGrHistCtb(), "TVornDCPlEspGrHistCtb")};

} // namespace vorn
