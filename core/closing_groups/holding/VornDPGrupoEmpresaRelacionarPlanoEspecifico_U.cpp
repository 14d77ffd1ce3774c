/*
 * Binds the shared relation screen to the chart of one company. The declaration supplies the
 * company parameter and the account lookup; the two overrides supply the key and the operations
 * for that chart. ValidarChavePlano fills in the company code that EscolherPlano passes on to the
 * factory, so the key has to be set first. A static object registers the class with its actions at
 * start-up.
 */
#include "core/closing_groups/holding/VornDPGrupoEmpresaRelacionarPlanoEspecifico_U.h"

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoFactory_U.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPGrupoEmpresaRelacionarPlanoEspecifico =
    "TVornDPGrupoEmpresaRelacionarPlanoEspecifico";

// The local static is built on the first call, so the constructor and the registration object
// share one finished declaration, whichever asks first.
const fw::DeclaracaoProcesso& DeclaracaoDPGrupoEmpresaRelacionarPlanoEspecifico() {
    static const fw::DeclaracaoProcesso decl = DeclaracaoGrupoEmpresaRelacionarPlano(
        "Relacionar Plano Específico", {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"},
        // The chosen company's accounts, whatever the active company.
        {.dicionario = "CONTACTB",
         .consulta = {.classe = "TVornDCPlanoEspecSemFiltrarEmpresa",
                      .camposChave = "CodigoEmpresa;ContaCtb",
                      .camposLigacao = "pCodigoEmpresa;pContaCtb"}},
        20, "CdsPlanoEspecifico");
    return decl;
}

} // namespace

TVornDPGrupoEmpresaRelacionarPlanoEspecifico::TVornDPGrupoEmpresaRelacionarPlanoEspecifico(fw::Sessao& s)
    : TVornDPGrupoEmpresaRelacionarPlanoBase(s, DeclaracaoDPGrupoEmpresaRelacionarPlanoEspecifico()) {}

IRelacionarPlanoOperacoesFactory& TVornDPGrupoEmpresaRelacionarPlanoEspecifico::EscolherPlano(
    TnGrupoEmpresaRelacionarPlanoFactory& fabrica) const {
    return fabrica.PlanoEspecifico(RecParams());
}

// The code is stored before the check, so a refused company leaves 0 in params. The error carries
// the alias of the parameter at fault.
void TVornDPGrupoEmpresaRelacionarPlanoEspecifico::ValidarChavePlano(TRecParams& params) {
    params.CodigoEmpresa = Param("pCodigoEmpresa").GetAsInteger();
    if (params.CodigoEmpresa == 0) throw fw::EnParam("pCodigoEmpresa", "Valor inválido para Empresa!");
}

static const fw::RegistrarClasse<TVornDPGrupoEmpresaRelacionarPlanoEspecifico>
    regDPGrupoEmpresaRelacionarPlanoEspecifico{
        kClasseDPGrupoEmpresaRelacionarPlanoEspecifico, "TnDMPowerParamTab",
        fw::AcoesDoProcesso(DeclaracaoDPGrupoEmpresaRelacionarPlanoEspecifico(),
                            kClasseDPGrupoEmpresaRelacionarPlanoEspecifico)};

} // namespace vorn
