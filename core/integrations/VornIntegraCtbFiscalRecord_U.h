#pragma once
// What a run of the fiscal integration was asked for, handed from the panel to the service.

#include "framework/base/Data.h"

#include <string>
#include <vector>

namespace vorn {

struct TRecordParametros {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    fw::Data DataInicial;
    fw::Data DataFinal;
    // The ticked entry kinds, as their stored values.
    std::vector<std::string> TipoLancamentos;
    // Regime of the company's EFD-Contribuições option at the last date.
    int RegimeApuracao = 0;
};

} // namespace vorn
