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

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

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

private:
    bool filtroTitulo_ = false;
};

} // namespace vorn
