#pragma once
// The standard chart lookup. Its description column composes classification, type marker and description
// (shown without the analytic marker), so ordering by it lists the chart as a tree. A search on the
// description (the lookup's "contains" condition on DESCRCONTA) lists the analytic accounts whose description
// holds the term, case and accents aside, and every title above one of them; the other conditions (the
// chart) stay as they were. The toolbar shows an account's complete description and, in cloud mode, offers
// "Atualizar Plano", which the cloud front end handles.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The lookup's query: the accounts with the composed description.
std::string SqlDCPlanoPadrao();
// The register's fields the lookup shows.
bool CampoDoDCPlanoPadrao(std::string_view campo);

class TVornDCPlanoPadrao : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;

    // Shows the current account's complete description; nothing on an empty lookup.
    void ListarDescricaoDetalhada();

protected:
    void ConfigurarCampo(fw::TnField& campo) override;
    void DepoisConfigurar() override;
};

} // namespace vorn
