#pragma once
// Results a process hands out beside its declared ones: datasets it made while running (one per company of a
// consultation, say), each with a caption the user reads and, optionally, the grid that shows it (column
// captions, formats, visibility and header bands). Clients list and serve them as they do declared results.
//
// The publication shares ownership of each dataset and grid, so whatever holds the process (a finished job)
// can read them after the run whatever the process does with its own lists later.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnClientDataSet;
class TnDMPowerParam;
class TnGerentecxGrid;

struct ResultadoPublicado {
    // The name clients ask for it by; unique among the process's results.
    std::string id;
    // "Empresa 1 - Nome da empresa".
    std::string caption;
    // The company whose rows it holds: a user who may not see it is not given the result.
    std::optional<std::int64_t> empresa;
    std::shared_ptr<TnClientDataSet> dados;
    // The declared result whose row actions work on these rows too: before an action runs on one of them,
    // the declared result is given these rows. Empty: the rows have no actions.
    std::string resultadoDasAcoes;
    // The declared result these rows are a copy of, whose totals row rules (title rows, columns left out)
    // they follow; empty: the default ones.
    std::string declarado;
    // Over `dados`; declared after it, so it goes first.
    std::shared_ptr<const TnGerentecxGrid> grade;
};

using ResultadosPublicados = std::vector<ResultadoPublicado>;

// Replaces what the process published before with `resultados`, in this order. Raises ENError for an empty
// or repeated id, an id of a declared result, a missing dataset, a grid over another dataset or actions of a
// result that is not declared; nothing is replaced then.
void PublicarResultados(TnDMPowerParam& processo, ResultadosPublicados resultados);
// Forgets what the process published (a new run starts).
void LimparResultadosPublicados(TnDMPowerParam& processo);
// What the process published, in order; empty when nothing.
const ResultadosPublicados& ResultadosPublicadosDo(const TnDMPowerParam& processo);
// The published result of that id (ASCII case ignored); null when there is none.
const ResultadoPublicado* AcharResultadoPublicado(const TnDMPowerParam& processo, std::string_view id);

} // namespace fw
