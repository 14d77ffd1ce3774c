/*
 * Derives the lookup from the register's declaration, adding a menu entry, two search indices and
 * a query sorted by chart, account and type. Both the constructor and the registration at the end
 * take the same static declaration.
 */
#include "core/standard_chart/VornDCDefPlanoPadrao_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMDefPlanoPadrao_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCDefPlanoPadrao() {
    // Both indices start with CodigoPadrao, so accounts sort within their chart rather than across
    // charts. The query selects three columns, and quantosCampos has to agree with that number.
    static const fw::DeclaracaoTela declaracao =
        DeclaracaoDeConsulta(DeclaracaoDefPlanoPadrao(),
                             {.menu = MenuConsulta("01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                                   "Definição de Contas Padrões", 40),
                              .indices = {{.nome = "Conta Contábil", .campos = "CodigoPadrao;ContaCtb"},
                                          {.nome = "Tipo de Conta", .campos = "CodigoPadrao;TipoConta"}},
                              .sql = "Select t_t.CODIGOPADRAO,t_t.CONTACTB,t_t.TIPOCONTA from DEFPLANOPADRAO "
                                     "t_t /*SELECAO*/ ORDER BY t_t.CodigoPadrao,t_t.ContaCTB,t_t.TipoConta",
                              .quantosCampos = 3});
    return declaracao;
}

} // namespace

TVornDCDefPlanoPadrao::TVornDCDefPlanoPadrao(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCDefPlanoPadrao()) {}

static const fw::RegistrarClasse<TVornDCDefPlanoPadrao> regVornDCDefPlanoPadrao{
    "TVornDCDefPlanoPadrao", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCDefPlanoPadrao(), "TVornDCDefPlanoPadrao")};

} // namespace vorn
