#pragma once
// "Atividades por Conta Contabil": each account of a company apportioned among activities, as a header row
// followed by its activities and their percentages.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPAtividadeConta : public fw::TnDMPowerParam {
public:
    explicit TVornDPAtividadeConta(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
