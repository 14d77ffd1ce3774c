/*
 * Makes the lookup of standard accounts and their history groups from the register's declaration,
 * with its own menu entry and an index for each side of the pair.
 */
#include "core/standard_chart/VornDCPlPadGrHistCtb_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMPlPadGrHistCtb_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCPlPadGrHistCtb() {
    // MenuConsulta gets an explicit false as its last argument here, so keep it when copying this
    // entry from or to another lookup. No query is passed.
    static const fw::DeclaracaoTela declaracao =
        DeclaracaoDeConsulta(DeclaracaoPlPadGrHistCtb(),
                             {.menu = MenuConsulta("01 Cadastros\\13 Históricos Contábeis\\00 Consultas",
                                                   "Grupo de Históricos para Contas Padrões", 5, false),
                              .indices = {{.nome = "Conta Contábil", .campos = "ContaCtb"},
                                          {.nome = "Grupo de Histórico", .campos = "CodigoGrupoHistCtb"}}});
    return declaracao;
}

} // namespace

TVornDCPlPadGrHistCtb::TVornDCPlPadGrHistCtb(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCPlPadGrHistCtb()) {}

static const fw::RegistrarClasse<TVornDCPlPadGrHistCtb> regVornDCPlPadGrHistCtb{
    "TVornDCPlPadGrHistCtb", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCPlPadGrHistCtb(), "TVornDCPlPadGrHistCtb")};

} // namespace vorn
