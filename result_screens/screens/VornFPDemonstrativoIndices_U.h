#pragma once
// The financial-indices screen (registered by its unit): the indices as a table ("Resumo"), a chart
// ("Gráfico") and cards ("Simplificado"), and the export menu. What its declaration is built from.

#include "framework/base/Data.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

// A result's text in the table: the text as it is, with "%" after a non-empty one of a percentage index
// (`TipoResult` 2).
std::string TextoResultadoIndice(const fw::TnClientDataSet& indices, std::string_view campo);

// The periods' fields prefix ("DDMMYYYY"), grouped three to a card row, in period order.
std::vector<std::vector<std::string>> LinhasCartoesIndices(const std::vector<fw::Data>& periodos);

// The export menu's item of tag 1-7: its file extension, the file name proposed and the file filter.
struct ItemExportacaoIndices {
    int tag = 0;
    std::string caption;
    std::string extensao;
    std::string arquivo;
    std::string filtro;
};
std::vector<ItemExportacaoIndices> ItensExportacaoIndices();

} // namespace vorn
