#pragma once
// The checks the lines of the programmed-entry templates share, standard and company alike: both accounts
// belong to the line's chart and are analytic, one at least is given and they differ; and the histories the
// line's history lookup offers, from the history groups related to its accounts.

#include "framework/base/Variant.h"

#include <vector>

namespace fw {
class Sessao;
class TnClientDataSet;
} // namespace fw

namespace vorn {

// The chart a line's accounts come from: its table, the column naming the chart (the line's own column
// of the same name gives the value) and the table of its accounts' history groups.
struct PlanoLinhaLctoProg {
    const char* tabelaContas;
    const char* colunaDono;
    const char* tabelaGruposHistorico;
};
inline constexpr PlanoLinhaLctoProg kPlanoLinhaLctoProgPadrao{"PLANOPADRAO", "CODIGOPADRAO",
                                                              "PLPADGRHISTCTB"};
inline constexpr PlanoLinhaLctoProg kPlanoLinhaLctoProgEspec{"PLANOESPEC", "CODIGOEMPRESA", "PLESPGRHISTCTB"};

// Raises EnField on the account field at fault: an account not in the chart, a synthetic one, neither
// account given (on the debit) or the same account on both sides (on the debit). Zero counts as none.
void ValidarContasLinhaLctoProg(fw::Sessao& sessao, fw::TnClientDataSet& ds, const PlanoLinhaLctoProg& plano);

// The histories of the groups related to the line's debit or credit account; empty when neither account
// has a group, so that the lookup offers every history.
std::vector<fw::Variant> HistoricosLinhaLctoProg(fw::Sessao& sessao, fw::TnClientDataSet& ds,
                                                 const PlanoLinhaLctoProg& plano);

} // namespace vorn
