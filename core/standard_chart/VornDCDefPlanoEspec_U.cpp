/*
 * Derives the lookup from the register's declaration, adding a menu entry, two search indices and
 * a query that lists definitions by company, account and type. The constructor and the class
 * registration share the one resulting object.
 */
#include "core/standard_chart/VornDCDefPlanoEspec_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMDefPlanoEspec_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCDefPlanoEspec() {
    static const fw::DeclaracaoTela declaracao = DeclaracaoDeConsulta(
        DeclaracaoDefPlanoEspec(),
        {.menu = MenuConsulta("01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              "Definição de Contas Específicas", 30),
         .indices = {{.nome = "Conta Contábil", .campos = "ContaCtb"},
                     {.nome = "Tipo de Conta", .campos = "TipoConta"}},
         .sql = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.TIPOCONTA from DEFPLANOESPEC t_t /*SELECAO*/ "
                "ORDER BY t_t.CodigoEmpresa,t_t.ContaCtb,t_t.TipoConta",
         .quantosCampos = 3});
    return declaracao;
}

} // namespace

TVornDCDefPlanoEspec::TVornDCDefPlanoEspec(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCDefPlanoEspec()) {}

static const fw::RegistrarClasse<TVornDCDefPlanoEspec> regVornDCDefPlanoEspec{
    "TVornDCDefPlanoEspec", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCDefPlanoEspec(), "TVornDCDefPlanoEspec")};

} // namespace vorn
