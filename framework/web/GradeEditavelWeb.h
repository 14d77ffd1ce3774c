#pragma once
// A process result the browser edits (ResultadoProcesso::edicao) and the value cards above a result grid
// (ResultadoProcesso::cartoes).
//   GET  /api/jobs/{id}/results/{componente}        the page carries, when declared,
//        "edicao": {"editaveis": [campo], "inserir", "excluir", "acoes": [{"nome", "caption", "tipo":
//        "salvar" | "excluir" | "excluirTodas" | "grade", "arquivo" (the picker's filter, for a row action
//        that reads a file)}], "estilos": [the style field's value per row of the page]}
//        and "cartoes": [{"nome", "titulo", "valor" (exact text; empty for a card that is only its caption),
//        "formato", "cor"}], the declared ones then the process's own (ComCartoesCalculados); a field whose
//        declared dictionary type has a value list carries "opcoes": [{"caption", "valor"}]; a result with
//        filter cards (ResultadoProcesso::cartoesFiltro) carries "cartoesFiltro": {"titulo", "cartoes":
//        [{"nome", "titulo", "valor"}], "valores": [the text of the cards' field, per row of the page]}
//   POST /api/jobs/{id}/results/{componente}/save   {"linhas": [{"linha": n, "valores": {"CAMPO": valor}},
//        {"linha": n, "excluir": true}, {"nova": true, "valores": {...}}], "respostas"}: writes the rows
//        into the result, then runs the save action over every row -> {"executada", "pagina" (the first
//        1000 rows, as the GET), "painel", "mensagens", "abrir"}; with "acao" (one of the process's row
//        actions) that action runs instead, on the row "linhaAtual" with the column "campoAtual" as the
//        process's selected one (TnDMPowerParam::CampoSelecionado), both optional; its answer then carries
//        "linhaAtual", the row the action left the cursor on (null for none), and, when the action changed
//        the process's message tree, "arvoreMensagens" ({"temErro", "nos"}, as a run's summary). Either way
//        the process learns which of its results the call came from (MarcasProcesso.h, ResultadoSelecionado);
//        a row action that reads a file needs "arquivo", the id of an upload of the session (POST
//        /api/files): 400 without it (or with it for any other action), 404 for an unknown id;
//        a file the save or the action made for the user to take adds "arquivo": {"id", "nome"} (the id of
//        GET /api/files/{id}, see ArquivosWeb.h);
//        "edicao"'s "estilos": 0 unchanged, 1 changed, 2 new, 3 deleted, 4 marked by a check
// A field outside the editable ones, a deletion or a new row the result does not allow, a row the module
// will not edit, an amount with more places than its decimal field keeps (never rounded), or a value the
// field refuses answer 422 with "field" and "linha" (the row's position; none for a new row), before the
// save runs. Every row's company is checked against the user's. A failed save answers its error (with
// "linha" when it names a field) and puts the result back as the browser read it: the browser keeps what
// the user typed and sends it again.

#include "framework/web/TiposWeb.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fw {
class Sessao;
class TnClientDataSet;
class TnDMPowerParam;
} // namespace fw

namespace fw::web {

struct ContextoWeb;

// Adds the "opcoes" of the declared result's coded fields to its page (a coded field shows its captions) and
// the "consulta" of its link fields whose register has a description ({"classe", "campoResultado"}).
void AcrescentarOpcoesResultado(const TnDMPowerParam& processo, std::string_view nome,
                                nlohmann::json& pagina);

// Adds "edicao", "cartoes", "cartoesFiltro" and the fields' "opcoes" of the declared result to its page
// (nothing when it declares none).
void AcrescentarEdicaoResultado(const TnDMPowerParam& processo, std::string_view nome, TnClientDataSet& ds,
                                nlohmann::json& pagina);

// The save of POST .../save on the process (its own session made current while it runs).
RespostaWeb SalvarGradeResultado(Sessao& sessao, TnDMPowerParam& processo, std::string_view nome,
                                 const nlohmann::json& corpo);

// GET /api/jobs/{id}/results/{componente}/lookup/{campo}?linha=&texto=&offset=&limit=: a page of the lookup
// of an editable field's dictionary type (its edicao lists it under "consultas"), its leading key fields
// equal to the row's fields the result declares as the field's link (the group chart of a group account), its
// last key field equal to the text when one is given; in the shape of a screen field's lookup.
nlohmann::json ConsultaCelulaResultado(Sessao& sessao, TnDMPowerParam& processo, std::string_view nome,
                                       std::string_view campo, std::int64_t linha, const std::string& texto,
                                       std::int64_t offset, std::int64_t limite);

// The same lookup for the route ".../{id}/results/{componente}/lookup/{campo}" of a job or an opened process:
// "linha" is required, "limit" 1 to 1000 (50 when absent), "offset" not negative.
RespostaWeb ConsultaCelulaDaRota(ContextoWeb& ctx, TnDMPowerParam& processo);

// The panel's own grid (TnDMPowerParam::PublicarGradePainel), as a result page with "edicao" and "cartoes";
// null when the process has none. A row left being edited is cancelled first: the client edits rows only
// through the save below.
nlohmann::json PaginaGradePainel(TnDMPowerParam& processo);

// POST /api/processes/{classe}/grid/save, the body as above: the changed and new rows are written into the
// grid in the order sent and the deleted ones are deleted, then its save action runs -> {"executada",
// "pagina", "painel"}. A refusal answers 422 on its row and puts the rows back as the browser read them.
RespostaWeb SalvarGradePainel(Sessao& sessao, TnDMPowerParam& processo, const nlohmann::json& corpo);

} // namespace fw::web
