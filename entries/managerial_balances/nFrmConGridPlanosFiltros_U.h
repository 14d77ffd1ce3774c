#pragma once
// A chart of accounts in a lookup grid with column filters and the option "Sintética" (FiltroTitulo): while
// a filter is applied, every synthetic (title) account above an account that passes it is listed as well,
// so that matches are seen in their place in the chart. The widening happens in the query, so the grid
// still pages in the database: the accounts that pass the filter are read first (key and classification
// only are kept), their synthetic ancestors are gathered, and the page's query asks for
//   (filter) OR (type = synthetic AND the (key, classification) of one of those ancestors),
// every value bound. "Above" is level by level: 1.1 is above 1.1.05, not above 1.10.01.
//
// The web client switches the option with the method "FiltrarTituloAjax" ({"filtrarTitulo": true}) on the
// open lookup; its next page comes widened.

#include "framework/dm/TnDMClientDataSet.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

// The fields the option reads: classification, account type (1 synthetic) and the key fields in front of
// the classification (";"-separated) that an ancestor shares with the account below it.
struct CamposFiltroTitulo {
    std::string classif = "CLASSIFCONTA";
    std::string tipo = "TIPOCONTA";
    std::string chave;
};

// The filter (and its values) widened by the synthetic ancestors of the rows that pass it, read whole by a
// fresh instance of the screen's class; nullopt when the filter is empty or no passing row has one.
std::optional<std::pair<std::string, std::vector<fw::Variant>>>
AmpliarFiltroTitulo(fw::TnDCClientDataSet& tela, const CamposFiltroTitulo& campos, const std::string& filtro,
                    const std::vector<fw::Variant>& valores);
// The value of "FiltrarTituloAjax" ({"filtrarTitulo": true}); EnParam when it is not a boolean.
bool LerArgumentoFiltroTitulo(const nlohmann::json& argumentos);
// The option as the web client draws it in the screen's filter line ("opcoesFiltro" of the extra config).
nlohmann::json OpcaoFiltroTituloJson(bool ligado);

class TnFrmConGridPlanosFiltros : public fw::TnDCClientDataSet {
public:
    TnFrmConGridPlanosFiltros(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    // The classification field, and the account-type field (1 marks a synthetic account).
    std::string CampoClassif = "CLASSIFCONTA";
    std::string CampoTipo = "TIPOCONTA";
    // Key fields in front of the classification, ";"-separated (the company, say): an ancestor must share
    // them with the account below it.
    std::string CampoChave;

    bool FiltroTitulo() const { return filtroTitulo_; }
    void SetFiltroTitulo(bool valor) { filtroTitulo_ = valor; }

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    nlohmann::json PegarJsonConfigExtra() const override;

private:
    bool filtroTitulo_ = false;
};

} // namespace vorn
