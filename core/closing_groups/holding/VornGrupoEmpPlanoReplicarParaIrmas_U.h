#pragma once
// Gives the current analytic account's group account to its sister accounts (other accounts of exactly the
// same classification), after a confirmation; each sister gets the change kind of its own stored relation.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"

#include <string>

namespace fw {
class TnControleMensagem;
}

namespace vorn {

class TnGrupoEmpPlanoReplicarParaIrmas : public IRelacionarPlanoOperacoes {
public:
    // `idPergunta` names the confirmation for scripted answers.
    TnGrupoEmpPlanoReplicarParaIrmas(fw::TnControleMensagem& mensagens, std::string idPergunta)
        : mensagens_(mensagens), idPergunta_(std::move(idPergunta)) {}

    IRelacionarPlanoOperacoes& Executar(fw::TnClientDataSet& dataSet) override;
    int QtdReplicadas() const { return FQtdReplicadas; }

private:
    fw::TnControleMensagem& mensagens_;
    std::string idPergunta_;
    int FQtdReplicadas = 0;
};

inline constexpr const char* kMsgReplicarSoAnalitica = "Favor selecionar uma Conta Analítica!";
inline constexpr const char* kMsgReplicarPergunta =
    "Deseja replicar a configuração desta conta para as contas irmãs?";
inline constexpr const char* kMsgReplicarNenhuma =
    "Não foi localizado nenhuma conta com a mesma classificação para replicar a configuração!";

} // namespace vorn
