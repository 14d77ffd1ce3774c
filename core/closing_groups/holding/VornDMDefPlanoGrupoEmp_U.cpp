// The definitions of the accounts of a business group's chart (DEFPLANOGRUPOEMP): which group accounts are
// equity, memorandum or other accounts, with its lookup twin.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMDefPlanoGrupoEmp = "Definição de Contas - Grupo de Empresas - Holding";

fw::DeclaracaoTela MontarDeclaracaoDMDefPlanoGrupoEmp() {
    return {
        .tabela = "DEFPLANOGRUPOEMP",
        .caption = kCaptionDMDefPlanoGrupoEmp,
        .chave = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP",
        .campos = {{.nome = "CODIGOPLANOGRUPOEMP", .required = true},
                   {.nome = "CODIGOCONTAGRUPOEMP", .caption = "Conta Grupo de Empresas", .required = true},
                   fw::CampoDefinido(
                       "NATUREZACONTA",
                       {.caption = "Natureza Conta",
                        .hint = "Informe a natureza das contas/grupo de contas",
                        .tipo = fw::TipoCampo::Smallint,
                        .required = true,
                        .padrao = fw::Variant(3),
                        .listaValores = "Patrimônio Líquido=3;Contas de Compensação=5;Outras=9"})},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\01 Cadastros",
                   .caption = "Definição de Contas",
                   .ordem = 35,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional",
                   .classeWizard = "TVornDPWizardGrupoEmpHolding"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCDefPlanoGrupoEmp",
                             .menus = {fw::EntradaConsulta(
                                 {.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                                  .caption = "Definição de Contas",
                                  .ordem = 35})}},
    };
}

} // namespace

static const fw::RegistrarCadastro<> regDMDefPlanoGrupoEmp{"TVornDMDefPlanoGrupoEmp",
                                                           MontarDeclaracaoDMDefPlanoGrupoEmp()};

} // namespace vorn
