#pragma once
// Where a bulk append (TnClientDataSet::AcrescentarLinhas) puts each data field in the row it fills.

#include "framework/data/TnClientDataSet.h"

#include <cstddef>
#include <map>
#include <string>

namespace fw {

// The data fields' positions by name: Fields() order, calculated fields left out.
inline std::map<std::string, std::size_t> PosicoesDados(TnClientDataSet& ds) {
    std::map<std::string, std::size_t> posicoes;
    std::size_t i = 0;
    for (auto& campo : ds.Fields())
        if (!campo.Calculado()) posicoes[campo.Nome()] = i++;
    return posicoes;
}

} // namespace fw
