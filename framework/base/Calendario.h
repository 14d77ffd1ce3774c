#pragma once
// Calendar helpers: reading dates from text, ISO 8601 exchange text and working days.

#include "framework/base/Data.h"

#include <set>
#include <string>
#include <string_view>

namespace fw {

// "dd/mm/yyyy", "dd/mm/yy" or "yyyy-mm-dd"; raises EData when the text is not a date.
Data ConvertStrToDate(std::string_view texto);
// The date of the text, or `padrao` when it is not one.
Data StrToDateDef(std::string_view texto, Data padrao);

// "yyyy-mm-dd" or "yyyy-mm-ddThh:mm[:ss[.fff]]" with an optional zone "Z", "+hh", "+hh:mm" or "+hhmm"
// (or '-'); fractions finer than a millisecond are dropped. With `utc` the clock time is moved to UTC by the
// zone's offset (a text without a zone is taken as UTC already); without it the clock time is kept and the
// zone ignored. Raises EData on anything else.
DataHora LerISO8601(std::string_view texto, bool utc);
// "yyyy-mm-ddThh:nn:ss.zzz".
std::string EscreverISO8601(const DataHora& v);

// Working day near `d`, skipping Saturdays, Sundays and `feriados`: direcao +1 the next one after d, -1 the
// previous one before d, 0 d itself when it is a working day, otherwise the next one. Raises ENError for any
// other direcao.
Data PegarDiaUtil(Data d, int direcao, const std::set<Data>& feriados = {});

} // namespace fw
