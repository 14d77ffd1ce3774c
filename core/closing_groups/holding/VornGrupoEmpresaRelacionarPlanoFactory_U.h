#pragma once
// Hands out the chart-kind strategy and the operations on the relation dataset. Choose the kind first
// (PlanoPadrao or PlanoEspecifico), then load or save; suggest, audit and replicate need no kind.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"

#include <memory>
#include <string>

namespace fw {
class TnControleMensagem;
}

namespace vorn {

class TnGrupoEmpresaRelacionarPlanoFactory : public IRelacionarPlanoOperacoesFactory {
public:
    // `mensagens`: where the operations write; `idPergunta`: the replicate confirmation's id.
    TnGrupoEmpresaRelacionarPlanoFactory(fw::Conexao& con, fw::TnControleMensagem& mensagens,
                                         std::string idPergunta = {})
        : con_(con), mensagens_(mensagens), idPergunta_(std::move(idPergunta)) {}

    IRelacionarPlanoOperacoesFactory& PlanoPadrao(const TRecParams& params);
    IRelacionarPlanoOperacoesFactory& PlanoEspecifico(const TRecParams& params);

    // Raise ENError when no kind was chosen.
    std::unique_ptr<IRelacionarPlanoOperacoes> CarregarRelacionamento(int planoGrupoEmp) override;
    std::unique_ptr<IRelacionarPlanoOperacoes> GravarRelacionamento(int planoGrupoEmp) override;

    std::unique_ptr<IRelacionarPlanoOperacoes> SugerirRelacionamento(int planoGrupoEmp);
    std::unique_ptr<IRelacionarPlanoOperacoes> AuditarRelacionamento();
    std::unique_ptr<IRelacionarPlanoOperacoes> ReplicarRelacParaIrmas();

private:
    const std::shared_ptr<const IGrupoEmpresaRelacionarPlano>& Estrategia() const;

    fw::Conexao& con_;
    fw::TnControleMensagem& mensagens_;
    std::string idPergunta_;
    std::shared_ptr<const IGrupoEmpresaRelacionarPlano> FRelacionarPlano;
};

} // namespace vorn
