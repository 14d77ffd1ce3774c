#pragma once
// The web lookups of a business group's member companies in a month: the owner lookup takes the group and
// the month from the client's filter, the counterpart lookup takes an owner elimination row's number and
// reads that row's group and month. Each row carries them. Paged in SQL.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCEmpresaDetentoraFiltroDinamico : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    // An empty filter keeps the rows; a filter on any field but the group, the month, the company code and
    // its name is refused.
    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
};

class TVornDCEmpresaContraparteFiltroDinamico : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    // As the owner lookup, on the owner row's number (SEQUENCIA) instead of the group and month.
    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
};

} // namespace vorn
