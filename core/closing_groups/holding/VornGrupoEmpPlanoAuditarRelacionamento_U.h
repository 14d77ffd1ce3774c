#pragma once
// Flags (style 4) every analytic account without a group account whose parent synthetic account has none
// either, and says whether any was found; the cursor goes to the first flagged row. Writes nothing to the
// database; the rows stay ordered by classification.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"

namespace fw {
class TnControleMensagem;
}

namespace vorn {

class TnGrupoEmpPlanoAuditarRelacionamento : public IRelacionarPlanoOperacoes {
public:
    explicit TnGrupoEmpPlanoAuditarRelacionamento(fw::TnControleMensagem& mensagens)
        : mensagens_(mensagens) {}

    IRelacionarPlanoOperacoes& Executar(fw::TnClientDataSet& dataSet) override;
    bool TemContasParaAuditar() const { return FTemContasParaAuditar; }

private:
    fw::TnControleMensagem& mensagens_;
    bool FTemContasParaAuditar = false;
};

inline constexpr const char* kMsgAuditoriaContasDestacadas =
    "Efetue o relacionamento das contas destacadas em vermelho!";
inline constexpr const char* kMsgAuditoriaTodasRelacionadas = "Todas as contas já possuem relacionamento!";

} // namespace vorn
