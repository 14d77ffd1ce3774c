#pragma once
// Copies one company's DMPL configuration (its columns in CFGDMPL and their accounts in CFGDMPLCONTA) to
// other companies: created where a company has none ("Criar"), replaced where it has one ("Sincronizar").
// Only accounts the destination's chart holds are copied.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <vector>

namespace vorn {

class TVornDPDuplicarSincronCfgContasEspecifDMPL : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarSincronCfgContasEspecifDMPL(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    std::vector<std::int64_t> EmpresasDestino(bool criar, bool sincronizar);
    void CopiarPara(std::int64_t destino, bool substituir);
    void ChecarReferenciasNotas(const std::vector<std::int64_t>& destinos);

    std::int64_t FCodigoEmpresaOrigem = 0;
};

} // namespace vorn
