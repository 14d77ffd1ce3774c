#pragma once
// "Consulta Adquirentes": refreshes, from the card platform, the acquirers every credentialed establishment
// contracted, then lists the stored ones of the companies asked (all when none).

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPConsultaAdquirenteEquals : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaAdquirenteEquals(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void AtualizarAdquirentes();
    void ConsultarDados();
};

} // namespace vorn
