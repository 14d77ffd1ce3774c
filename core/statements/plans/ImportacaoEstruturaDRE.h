#pragma once
// Turns a statement structure of the maker's data service into the inserts of a new plan. The structure is
// {..., "dados": [{"TABELA": ..., "CAMPOS": [[name, type], ...], "VALORES": [[text, ...], ...]}, ...]};
// only the plan tables may be named and only their declared columns, the first of each block being the
// plan code. Nothing of the structure becomes SQL text: names are checked against the schema and every
// value is bound, converted to its column's type ("null" is a null).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/base/Variant.h"

namespace vorn {

struct ComandoImportacaoDRE {
    std::string sql;
    std::vector<fw::Variant> valores;
};

// The inserts of one structure under the plan code `codigoDRE`, in the order of its blocks and rows. Raises
// ENError naming what is wrong (an unknown table or column, a row of the wrong size, a value its column
// cannot hold) before anything is written.
std::vector<ComandoImportacaoDRE> ComandosEstruturaDRE(const nlohmann::ordered_json& estrutura,
                                                       std::int64_t codigoDRE);

} // namespace vorn
