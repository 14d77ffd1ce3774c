#pragma once
// Which columns a grid's totals row sums: amounts, not codes, counts or rates.

#include "framework/data/TnField.h"

#include <string_view>

namespace fw {

// A decimal at the money scale (two places) whose name says no rate (percentage, tax rate, quotation,
// index, factor). A screen's declaration may decide otherwise for one of its fields.
bool EhCampoDeValor(const TnField& campo);
bool EhCampoDeValor(TipoCampo tipo, int escala, std::string_view nome);

} // namespace fw
