#pragma once
// "SINCO - Sistema de Coleta de Dados": writes the chart, cost centres, entries and monthly balances of a
// company's period as the SINCO files. In a web job the files go to the job's folder and are offered as one
// zip; elsewhere to the folder the panel names, under the data folder.

#include "core/audit_sped/ArquivosSINCO.h"

#include "framework/dm/TnDMPowerParam.h"

#include <filesystem>

namespace vorn {

class TVornDPArqModeloSINCO : public fw::TnDMPowerParam {
public:
    explicit TVornDPArqModeloSINCO(fw::Sessao& s);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    // The job's own folder in a web job; else the panel's folder under the data folder, created when missing.
    std::filesystem::path PastaDestino();
    void OferecerNoJob(const ResultadoSINCO& resultado);

    ParametrosSINCO FParametros;
    std::filesystem::path FCaminho;
};

} // namespace vorn
