#pragma once
// "Alterar Estrutura do Plano de Contas Específico": new group masks for the active company's chart, when
// the company follows no standard chart. Also the company update's engine (see the base).

#include "core/standard_chart/VornDPAlterarClassifBase_U.h"

namespace vorn {

class TVornDPAlterarClassifPlanoEspecifico : public TVornDPAlterarClassifBase {
public:
    explicit TVornDPAlterarClassifPlanoEspecifico(fw::Sessao& s);

protected:
    void ValidarDado() override;
    int Dono() override { return empresa_; }
    bool ModoMotor() override;
    std::int64_t ChaveMinima() override;

private:
    int empresa_ = 0;
};

} // namespace vorn
