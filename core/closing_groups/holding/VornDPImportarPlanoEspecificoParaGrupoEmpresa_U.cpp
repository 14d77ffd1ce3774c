/*
 * Declares the import of one company's chart into a group chart and leaves the work to the shared
 * import base. The panel has two required parameters, the group chart and the company. The
 * constructor adds the import type and the alias of the parameter that holds the source, which the
 * base reads when the process runs.
 */
#include "core/closing_groups/holding/VornDPImportarPlanoParaGrupoEmpresaBase_U.h"
#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaFactory_U.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Registro.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPImportarPlanoEspecificoParaGrupoEmpresa{
    .caption = "Importar Plano Específico",
    .itens = {{.alias = "pCodigoPlanoGrupoEmp",
               .caption = "Plano Grupo de Empresas",
               .dicionario = "CODIGOPLANOGRUPOEMP",
               .requerido = true,
               .posicao = 0},
              {.alias = "pCodigoEmpresa",
               .caption = "Empresa",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .posicao = 1}},
    .menus = {{.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding",
               .caption = "Importar Plano Específico",
               .controlaDireito = false}},
};

} // namespace

// The alias passed last must match an item of the declaration above, because the base looks up the
// source code under that name.
TVornDPImportarPlanoEspecificoParaGrupoEmpresa::TVornDPImportarPlanoEspecificoParaGrupoEmpresa(
    fw::Sessao& sessao)
    : TVornDPImportarPlanoParaGrupoEmpresaBase(
          sessao, kDeclDPImportarPlanoEspecificoParaGrupoEmpresa,
          static_cast<int>(TipoImportacaoPlanoGrupoEmpresa::PlanoEspecifico), "pCodigoEmpresa") {}

static const fw::RegistrarClasse<TVornDPImportarPlanoEspecificoParaGrupoEmpresa>
    regDPImportarPlanoEspecificoParaGrupoEmpresa{
        "TVornDPImportarPlanoEspecificoParaGrupoEmpresa", "TnDMPowerParam",
        fw::AcoesDoProcesso(kDeclDPImportarPlanoEspecificoParaGrupoEmpresa,
                            "TVornDPImportarPlanoEspecificoParaGrupoEmpresa")};

} // namespace vorn
