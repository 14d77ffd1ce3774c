/*
 * Builds the operations on the relation dataset and hands each the connection, message list and
 * chart strategy it needs. PlanoPadrao or PlanoEspecifico sets the strategy and returns the
 * factory, so calls can be chained. Loading and saving obtain it through Estrategia(), which
 * throws while none is set; the other operations work without it.
 */
#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoFactory_U.h"

#include "core/closing_groups/holding/VornGrupoEmpPlanoAuditarRelacionamento_U.h"
#include "core/closing_groups/holding/VornGrupoEmpPlanoCarregarRelacionamento_U.h"
#include "core/closing_groups/holding/VornGrupoEmpPlanoGravarRelacionamento_U.h"
#include "core/closing_groups/holding/VornGrupoEmpPlanoReplicarParaIrmas_U.h"
#include "core/closing_groups/holding/VornGrupoEmpPlanoSugerirRelacionamento_U.h"
#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlano_U.h"
#include "framework/base/Erros.h"

namespace vorn {

IRelacionarPlanoOperacoesFactory&
TnGrupoEmpresaRelacionarPlanoFactory::PlanoPadrao(const TRecParams& params) {
    // A later choice replaces this pointer only: operations already created share ownership of the
    // strategy they were given and keep using it.
    FRelacionarPlano = std::make_shared<TnGrupoEmpresaRelacionarPlanoPadrao>(params);
    return *this;
}

IRelacionarPlanoOperacoesFactory&
TnGrupoEmpresaRelacionarPlanoFactory::PlanoEspecifico(const TRecParams& params) {
    FRelacionarPlano = std::make_shared<TnGrupoEmpresaRelacionarPlanoEspecifico>(params);
    return *this;
}

// Checked when the operation is created, so a missing choice shows before any dataset is touched.
const std::shared_ptr<const IGrupoEmpresaRelacionarPlano>&
TnGrupoEmpresaRelacionarPlanoFactory::Estrategia() const {
    if (!FRelacionarPlano)
        throw fw::ENError("Informe o tipo de plano antes de carregar ou gravar o relacionamento");
    return FRelacionarPlano;
}

std::unique_ptr<IRelacionarPlanoOperacoes>
TnGrupoEmpresaRelacionarPlanoFactory::CarregarRelacionamento(int planoGrupoEmp) {
    return std::make_unique<TnGrupoEmpPlanoCarregarRelacionamento>(con_, Estrategia(), planoGrupoEmp);
}

std::unique_ptr<IRelacionarPlanoOperacoes>
TnGrupoEmpresaRelacionarPlanoFactory::GravarRelacionamento(int planoGrupoEmp) {
    // The operation holds references to the connection and the message list, so both must outlive
    // it.
    return std::make_unique<TnGrupoEmpPlanoGravarRelacionamento>(con_, mensagens_, Estrategia(),
                                                                 planoGrupoEmp);
}

std::unique_ptr<IRelacionarPlanoOperacoes>
TnGrupoEmpresaRelacionarPlanoFactory::SugerirRelacionamento(int planoGrupoEmp) {
    return std::make_unique<TnGrupoEmpPlanoSugerirRelacionamento>(con_, planoGrupoEmp);
}

std::unique_ptr<IRelacionarPlanoOperacoes> TnGrupoEmpresaRelacionarPlanoFactory::AuditarRelacionamento() {
    return std::make_unique<TnGrupoEmpPlanoAuditarRelacionamento>(mensagens_);
}

std::unique_ptr<IRelacionarPlanoOperacoes> TnGrupoEmpresaRelacionarPlanoFactory::ReplicarRelacParaIrmas() {
    // The confirmation id is copied into the operation, which needs no connection.
    return std::make_unique<TnGrupoEmpPlanoReplicarParaIrmas>(mensagens_, idPergunta_);
}

} // namespace vorn
