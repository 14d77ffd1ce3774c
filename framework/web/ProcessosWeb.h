#pragma once
// The process modules a web session opened for their parameter panels (one per class), and what the API
// does with a process's panel: set values as text, validate, describe.

#include "framework/dm/Instancias.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class TnDMClientDataSet;
class TnDMPowerParam;
class Variant;
} // namespace fw

namespace fw::web {

class ProcessosWeb {
public:
    explicit ProcessosWeb(Sessao& sessao);
    // Frees the modules with the session current.
    ~ProcessosWeb();
    ProcessosWeb(const ProcessosWeb&) = delete;
    ProcessosWeb& operator=(const ProcessosWeb&) = delete;

    // The session's module of the class, created on first use. Raises EClasseNaoRegistrada for an unknown
    // class and EWeb 422 for a class that is not a process. A module opened before the user selected another
    // company is replaced by a fresh one filled from the selection, so that nothing it holds (hidden company
    // items, rows read) still speaks for the old company.
    TnDMPowerParam& Abrir(std::string_view classe);

private:
    struct ProcessoAberto {
        PtrDM dm;
        // The session's selected company when the module was created ("" when none).
        std::string empresa;
    };

    Sessao& sessao_;
    std::map<std::string, ProcessoAberto, std::less<>> processos_; // by folded class name
};

using ValoresParametros = std::vector<std::pair<std::string, std::string>>;

// Puts the session's selection in the panel's empty items that stand for it: an item naming companies (by
// alias or dictionary entry) takes the company, one of the establishment's dictionary entry the
// establishment, and a date item whose alias ends in "Inicial" / "Final" the first / last day of the working
// period. A text the item refuses leaves it empty.
void PreencherDaSelecao(TnDMPowerParam& processo, Sessao& sessao);

// {"classe", "caption", "itens": [... TnpqPowerParam::ParaJson's items, each with "padrao"],
//  "resultados": [{"nome", "campos": [{"nome", "caption", "tipo"}]}], "acoesResultado": [...],
//  "acoesPainel": [...], "grade" (only with a panel grid: its rows as PaginaGradePainel)}
nlohmann::json PainelJson(TnDMPowerParam& processo);
// The actions the process offers on a result row that the user may see and run: [{"nome", "caption",
// "hint", "atalho", "habilitado"}].
nlohmann::json AcoesResultadoJson(TnDMPowerParam& processo);
// The same for the process's own actions offered beside its run button (TnDMPowerParam::AcoesPainel).
nlohmann::json AcoesPainelJson(TnDMPowerParam& processo);

// Reads a page of `consulta` under the filter and answers it in the shape of a screen field's lookup:
// {"total", "offset", "linhas", "classe", "camposChave", "campoResultado", "camposExibidos", "campos"}.
nlohmann::json PaginaConsultaWeb(TnDMClientDataSet& consulta, const std::string& filtro,
                                 const std::vector<Variant>& valores, std::int64_t offset,
                                 std::int64_t limite, const std::string& classe,
                                 const std::string& camposChave);

} // namespace fw::web
