#pragma once
// What a value becomes when it is written to a field of a given type.

#include "framework/base/Variant.h"
#include "framework/db/TipoCampo.h"

#include <string>

namespace fw {

// Converts to the field's type: numbers from numbers or from text in canonical or Brazilian form, decimals
// rounded half away from zero to the field's scale (integers to 0 places), dates from dates or from text in
// ISO or dd/mm/yyyy form. Null stays Null, and so do a blank text and the zero date for every type but
// texts. Raises EnField naming the field when the value cannot be read as that type or does not fit it.
Variant ConverterParaCampo(const Variant& v, TipoCampo tipo, int escala, const std::string& campo);

} // namespace fw
