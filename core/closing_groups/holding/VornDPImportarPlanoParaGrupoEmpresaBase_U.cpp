/*
 * Runs the chart import for its variants: the import type picks the service, which then receives
 * the group chart and source codes read from the panel.
 */
#include "core/closing_groups/holding/VornDPImportarPlanoParaGrupoEmpresaBase_U.h"

#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaFactory_U.h"
#include "framework/messages/Progresso.h"

namespace vorn {

TVornDPImportarPlanoParaGrupoEmpresaBase::TVornDPImportarPlanoParaGrupoEmpresaBase(
    fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao, int tipoImportacao, std::string aliasOrigem)
    : TnDMPowerParam(sessao, declaracao), tipoImportacao_(tipoImportacao),
      aliasOrigem_(std::move(aliasOrigem)) {}

void TVornDPImportarPlanoParaGrupoEmpresaBase::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& progresso = Progresso();
    // The whole import counts as one progress step, marked before the work starts.
    progresso.Iniciar(1, {});
    progresso.Avancar();
    auto servico = ServicoImportacaoPlanoGrupoEmpresa(tipoImportacao_, GetSessao(), GetMsgTreeLista());
    // A type without a service ends the run here, with nothing imported.
    if (!servico) return;
    // Target first, source second: both are plain ints, so the compiler would not notice a swap.
    servico->Importar(static_cast<int>(Param("pCodigoPlanoGrupoEmp").GetAsInt64()),
                      static_cast<int>(Param(aliasOrigem_).GetAsInt64()));
}

} // namespace vorn
