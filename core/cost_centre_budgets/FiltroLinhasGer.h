#pragma once
// The filters the managerial consultations share over the cost-centre lines (LCTOGER) and their journal
// entries (LCTOCTB): interval texts of codes, the typed complement and the user's journal-entry filter.
// Codes are parsed into literals by the framework's interval grammar; nothing typed is pasted into SQL.

#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/base/Data.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct FiltroLinhasGer {
    // Interval texts ("1;3..7"); empty adds no condition.
    std::string CodCentroCusto;
    std::string ContaCtb;
    std::string CodEstab;
    std::string CodHistorico;
    std::string CodUsuario;
    std::string OrigemLcto;
    std::string CodLote;
    // Matched anywhere in the entry's complement, ignoring case; blanks alone match everything.
    std::string ComplHistorico;
    // The user's journal-entry filter, when active.
    std::optional<fw::FiltroLctoCtb> FiltroLctoCtb;
};

// " and ..." conditions of the code filters: cost centre and account on the columns of `ger` (the lines'
// alias with its dot, "LG."), the others on those of `ctb` (the entries' alias).
std::string CondicoesLinhasGer(const FiltroLinhasGer& f, std::string_view ger, std::string_view ctb);

// Whether an entry's complement holds the typed complement, ignoring case.
bool ComplementoAceitoGer(const FiltroLinhasGer& f, std::string_view complemento);

// Whether the user's filter hides an entry of this date and origin: the origin is one of the filter's
// codes (whole codes, not parts of them) and the date lies within the filter's dates, an absent date
// leaving that end open. An entry without an origin is never hidden.
bool OcultoPeloFiltroLctoCtb(const fw::FiltroLctoCtb& filtro, fw::Data data, std::string_view origem);

} // namespace vorn
