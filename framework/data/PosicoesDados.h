#pragma once
// Where a bulk append (TnClientDataSet::AcrescentarLinhas, AcrescentarLinhasTipadas) puts each data field in
// the row it fills.

#include "framework/data/TnClientDataSet.h"

#include "framework/base/Erros.h"

#include <cstddef>
#include <fmt/format.h>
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

// The position of the field `nome` among them: a name the dataset lacks raises as FieldByName does, a
// calculated field raises naming it.
inline std::size_t PosicaoDados(const std::map<std::string, std::size_t>& posicoes, TnClientDataSet& ds,
                                const std::string& nome) {
    const auto it = posicoes.find(ds.FieldByName(nome).Nome());
    if (it == posicoes.end()) throw ENError(fmt::format("{} não é um campo de dados", nome));
    return it->second;
}

} // namespace fw
