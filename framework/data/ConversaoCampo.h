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

// Whether a value already has the form its field stores, so it is taken as it is, without the conversion: a
// text for a text field, an integer within the field's range, a date for a date field.
bool ProntoParaCampo(const Variant& v, TipoCampo tipo);
// The same, and a decimal already at the decimal field's `escala` places: what the conversion would give back
// as it is.
bool ProntoParaCampo(const Variant& v, TipoCampo tipo, int escala);

// A decimal that a decimal field's column stores exactly as the conversion would give it: no more places
// than the field keeps (more would round); the column scales it as it stores it.
bool DecimalProntoParaColuna(const Decimal& d, TipoCampo tipo, int escala);
bool DecimalProntoParaColuna(const Variant& v, TipoCampo tipo, int escala);

// A value a person, a client or a file gave (not one the program computed), before it is converted: a
// number that rounding to the field's scale would change is refused instead of rounded, with the browser's
// text and the places allowed; a value of the wrong kind is refused instead of converted (a boolean is
// taken only by a boolean field and by the integer flags a checkbox sends, a number is no date); a text must
// be valid UTF-8 without NUL bytes. Raises EnField on `campo`; the message names it by `rotulo`.
void ConferirValorInformado(const Variant& v, TipoCampo tipo, int escala, const std::string& campo,
                            const std::string& rotulo);

// A converted decimal against what its column can hold, whoever wrote it: it must fit the column's precision
// (`precisao` digits, `escala` of them decimal; 0 when unknown). Raises EnField on `campo`; the message names
// it by `rotulo`.
void ConferirValorGravavel(const Variant& v, TipoCampo tipo, int precisao, int escala,
                           const std::string& campo, const std::string& rotulo);

} // namespace fw
