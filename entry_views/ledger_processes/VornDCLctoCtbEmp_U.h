#pragma once
// Lookup of all the selected company's journal entries, and its web variant that lists one period's
// entries a page at a time.

#include "framework/base/Data.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCLctoCtbEmp : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;
};

// The filter must be the period: a lower and an upper bound of DATALCTOCTB ("DATALCTOCTB >= :a AND
// DATALCTOCTB <= :b", or two equalities, the first the start), each a bound date. Anything else is refused
// with EnField on DATALCTOCTB; no filter lists nothing. The rows are read (and paged by LerPagina) in the
// database with the dates bound, and kept in transaction order.
class TVornDCLctoCtbEmpPeriodoCloud : public TVornDCLctoCtbEmp {
public:
    using TVornDCLctoCtbEmp::TVornDCLctoCtbEmp;

    struct Periodo {
        fw::Data inicio;
        fw::Data fim;
    };
    // The period the filter names; raises EnField on DATALCTOCTB for any other filter.
    static Periodo LerPeriodo(std::string_view filtro, const std::vector<fw::Variant>& valores);

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
};

} // namespace vorn
