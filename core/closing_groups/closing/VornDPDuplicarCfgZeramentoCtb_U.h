#pragma once
// Copies one company's closing configuration to other companies. Each destination is checked (its chart
// must hold the counterpart, not deactivated, and it must have an accounting configuration) and then
// replaced in a savepoint of its own, so a failing destination keeps its configuration and the others go on.

#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPDuplicarCfgZeramentoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarCfgZeramentoCtb(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    struct TDestino {
        int Codigo = 0;
        std::string Nome;
    };
    int LerOrigem();
    std::vector<TDestino> LerDestinos(int origem);
    // Error lines for a destination that cannot take the source's counterpart; false when refused.
    bool ChecarContrapartida(int origem, int destino);
    void Duplicar(int origem, const TDestino& destino, const std::string& colunas);
};

} // namespace vorn
