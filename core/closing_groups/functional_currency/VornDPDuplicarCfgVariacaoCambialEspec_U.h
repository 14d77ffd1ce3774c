#pragma once
// Copies a company's exchange-variation configuration to other companies. Each destination is a savepoint:
// one that lacks an account or history of the origin is named and left as it was; the others are copied.

#include "framework/dm/TnDMPowerParam.h"

#include <string>
#include <vector>

namespace vorn {

class TVornDPDuplicarCfgVariacaoCambialEspec : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarCfgVariacaoCambialEspec(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct TEmpDest {
        int Codigo = 0;
        std::string Nome;
    };
    std::vector<TEmpDest> LerDestinos();
    void Duplicar(const TEmpDest& destino);

    int FCodigoEmpOrigem = -1;
    std::string FCodigoEmpDestino;
    bool FAtualizaDestino = false;
};

} // namespace vorn
