#pragma once
// What a call asks the browser to open (see framework/dm/AberturasCliente.h): a call that may open another
// screen runs under ComAberturas; each request is kept in the web session under an id and the answer lists
// them in "abrir": [{"id", "tipo": "tela" | "processo", "caption"}]. The client opens one by its id alone,
// so it never names the class, the record or the values itself:
//   GET    /api/openings/{id}                  opens it and describes it
//       a screen: {"id", "tipo": "tela", "classe", "tag", "caption"}, opened in the session's screens under
//       the tag (the calls of /api/screens/{classe}?tag= work on it; closing it frees it); the id is spent,
//       unless "avisarMostrada": then POST /api/openings/{id}/shown, once the client read its rows, runs
//       its last step (a new row) and answers the screen's state.
//       a process: {"id", "tipo": "processo", "caption", the panel of PainelJson, "resultados": [{"nome",
//       "campos", "pagina"}]} (an editable result's page with its "edicao", see GradeEditavelWeb.h),
//       "executavel"; kept until DELETE, read again by further GETs.
//   POST   /api/openings/{id}/actions/{acao}   {"resultado", "linha", "respostas"}: a process's result action
//       on that row (0 the first) -> {"executada", "abrir", "mensagens", "processo": the description}
//   POST   /api/openings/{id}/run              a process: runs it again -> its description
//   POST   /api/openings/{id}/job              {"params"}: a process opened to be run ("executavel" in its
//       description) runs as a job, as POST /api/processes/{classe}/run does (see ApiProcessos.cpp), on a
//       new instance the request sets up again
//   DELETE /api/openings/{id}                  forgets it, freeing an opened process
//   PUT /api/openings/{id}/params, POST .../panel/actions/{acao}, GET .../lookup/{alias}, GET .../grid,
//   POST .../grid/save: an opened process's own panel, as /api/processes/{classe}/... serve the session's
//       process of the class (see ApiProcessos.cpp)
//   POST .../results/{componente}/save, GET .../results/{componente}/lookup/{campo}: an opened process's
//       editable result saved and its cells looked up, as /api/jobs/{id}/results/... do a job's
//   GET    .../results/{componente}/export?formato=pdf|xlsx&titulo=T   the statement documents the opened
//       process published (a result page then carries "documento", see DocumentosWeb.h)
//   POST   /api/jobs/{id}/actions/{acao}       the same result action on an ended job's process
// A job's run collects what it asks to open as a call does; once it ended well, GET /api/jobs/{id} lists them
// in "abrir" in the same shape (see ApiJobs.cpp).
// The user's right to the class is checked when it opens, as for a menu open; the rows read are limited to
// the session's companies as any screen's are.

#include "framework/dm/AberturasCliente.h"
#include "framework/web/TiposWeb.h"

#include <functional>
#include <vector>

#include <string_view>

namespace fw {
class Sessao;
class TnDM;
class TnDMPowerParam;
} // namespace fw

namespace fw::web {

// Runs the operation collecting what it asks to open; the requests go into the session and, when there are
// any, into "abrir" of a JSON object answer. An operation that fails leaves nothing to open.
RespostaWeb ComAberturas(Sessao& sessao, const std::function<RespostaWeb()>& operacao);
// Keeps requests collected elsewhere (a job's run, on its own thread) in the session; answers their "abrir"
// list.
nlohmann::json GuardarAberturasWeb(Sessao& sessao, std::vector<PedidoAbertura> pedidos);

// The process opened from the request `id`. EWeb 404 for an id the session does not keep, 409 for one not
// opened yet or not a process.
TnDMPowerParam& ProcessoAbertoWeb(Sessao& sessao, std::string_view id);
// The same, for a process opened for the user to run (PedidoAbertura::executavel); EWeb 409 otherwise.
TnDMPowerParam& ProcessoExecutavelAbertoWeb(Sessao& sessao, std::string_view id);
// How the request `id` set its process up (PedidoAbertura::preparar), for a run's new instance.
std::function<void(TnDM&)> PreparoAberturaWeb(Sessao& sessao, std::string_view id);

// Keeps a process another module owns (a wizard's step) as an opened process, so that the calls on
// /api/openings/{id} reach it; answers the id. Forgetting it never frees it: the owner forgets it
// (EsquecerAberturaWeb) before freeing it.
std::string GuardarProcessoEmprestadoWeb(Sessao& sessao, TnDMPowerParam& processo, std::string caption);
// False when the session does not keep the id.
bool EsquecerAberturaWeb(Sessao& sessao, std::string_view id);

} // namespace fw::web
