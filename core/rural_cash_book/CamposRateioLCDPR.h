#pragma once
// What the apportionment screens of the rural cash book (the apportionment itself, typed movements and
// imported invoices) declare and write alike: their grids' whole-number columns and a code stored as null
// when it is 0.

#include "framework/base/Variant.h"
#include "framework/dm/DeclaracaoProcesso.h"

#include <cstdint>

namespace vorn {

inline fw::CampoResultado InteiroRateioLCDPR(const char* nome, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::Integer, .caption = caption};
}

inline fw::CampoResultado ChaveRateioLCDPR(const char* nome, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::Largeint, .caption = caption};
}

// A code of 0 (no person, no account) is stored as null, never as a row 0.
inline fw::Variant CodigoOuNuloLCDPR(std::int64_t v) {
    return v == 0 ? fw::Variant() : fw::Variant(static_cast<long long>(v));
}

} // namespace vorn
