// The statement line of each group account, per statement plan (GRUPOEMPCFGDEMONSTRACOES), one row at a
// time; "Configurar Demonstrações" edits a whole plan at once.

#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The key leaves CONTADEMONSTRACAO out, so a group account has at most one line in each statement
// plan: account 10 of chart 1 can point to one line of plan 5 and another of plan 6, but not to
// two lines of plan 5. The line links through both the plan and the line code, because the code
// has a meaning only within its plan.
fw::DeclaracaoTela MontarDeclaracaoDMGrupoEmpCfgDemonstracoes() {
    constexpr const char* caption = "Configurar Demonstrações";
    return {
        .tabela = "GRUPOEMPCFGDEMONSTRACOES",
        .caption = caption,
        .chave = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP;CODIGODEMONSTRACAO",
        .campos = {{.nome = "CODIGOPLANOGRUPOEMP", .required = true},
                   {.nome = "CODIGOCONTAGRUPOEMP", .caption = "Conta Grupo de Empresas", .required = true},
                   {.nome = "CODIGODEMONSTRACAO",
                    .dicionario = "CODIGODRE",
                    .caption = "Demonstração",
                    .hint = "Informe o código para o plano demonstração",
                    .required = true,
                    .camposLigacao = "CODIGODEMONSTRACAO"},
                   {.nome = "CONTADEMONSTRACAO",
                    .dicionario = "CONTADRE",
                    .caption = "Conta Demonstração",
                    .hint = "Informe o código para a conta do plano da demonstração",
                    .required = true,
                    .camposLigacao = "CODIGODEMONSTRACAO;CONTADEMONSTRACAO"}},
        .menus = {{.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding",
                   .caption = caption,
                   .controlaDireito = false}},
    };
}

} // namespace

// The empty template argument means that this screen adds no class of its own; its behaviour comes
// from the framework and the declaration. Code that must run on save or delete would need a class
// named here.
static const fw::RegistrarCadastro<> regDMGrupoEmpCfgDemonstracoes{
    "TVornDMGrupoEmpCfgDemonstracoes", MontarDeclaracaoDMGrupoEmpCfgDemonstracoes()};

// A group account with statement lines is kept.
static const fw::RegistrarUso usoGRUPOEMPCFGDEMONSTRACOESConta{
    {.tipo = "CODIGOCONTAGRUPOEMP",
     .tabela = "GRUPOEMPCFGDEMONSTRACOES",
     .colunas = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP",
     .descricao = "configurações de demonstrações"}};

} // namespace vorn
