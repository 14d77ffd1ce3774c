/*
 * Sets up the import whose source is a standard chart: its two required parameters, its menu entry
 * and its registration. The shared base runs the import; this variant steers it by passing
 * PlanoPadrao as the type and pCodigoPadrao as the parameter to read.
 */
#include "core/closing_groups/holding/VornDPImportarPlanoParaGrupoEmpresaBase_U.h"
#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaFactory_U.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Registro.h"

namespace vorn {
namespace {

// Has to stay above the registration object: objects in one source file are initialised in order
// of definition, and the registration reads this declaration while it is being built.
const fw::DeclaracaoProcesso kDeclDPImportarPlanoPadraoParaGrupoEmpresa{
    .caption = "Importar Plano Padrão",
    .itens = {{.alias = "pCodigoPlanoGrupoEmp",
               .caption = "Plano Grupo de Empresas",
               .dicionario = "CODIGOPLANOGRUPOEMP",
               .requerido = true,
               .posicao = 0},
              {.alias = "pCodigoPadrao",
               .caption = "Plano Padrão",
               .dicionario = "CODIGOPADRAO",
               .requerido = true,
               .posicao = 1}},
    .menus = {{.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding",
               .caption = "Importar Plano Padrão",
               .controlaDireito = false}},
};

} // namespace

TVornDPImportarPlanoPadraoParaGrupoEmpresa::TVornDPImportarPlanoPadraoParaGrupoEmpresa(fw::Sessao& sessao)
    : TVornDPImportarPlanoParaGrupoEmpresaBase(sessao, kDeclDPImportarPlanoPadraoParaGrupoEmpresa,
                                               static_cast<int>(TipoImportacaoPlanoGrupoEmpresa::PlanoPadrao),
                                               "pCodigoPadrao") {}

static const fw::RegistrarClasse<TVornDPImportarPlanoPadraoParaGrupoEmpresa>
    regDPImportarPlanoPadraoParaGrupoEmpresa{
        "TVornDPImportarPlanoPadraoParaGrupoEmpresa", "TnDMPowerParam",
        fw::AcoesDoProcesso(kDeclDPImportarPlanoPadraoParaGrupoEmpresa,
                            "TVornDPImportarPlanoPadraoParaGrupoEmpresa")};

} // namespace vorn
