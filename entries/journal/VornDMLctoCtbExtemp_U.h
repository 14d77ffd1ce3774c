#pragma once
// The date on which the fact of a late (extemporaneous) entry occurred (LCTOCTBEXTEMP), one row per entry.
// The entry screen opens it for an entry of origin "XX": it sets the entry's company, establishment and key,
// then CarregarLctoCtb edits that entry's row or starts it.

#include "framework/base/Data.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>

namespace vorn {

class TVornDMLctoCtbExtemp : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    std::int64_t ChaveLcto = 0;

    void CarregarLctoCtb();
    // The start of the bookkeeping of the entry's company and establishment: the latest SPED option's
    // DATAINIGER; 30/12/1899 (serial 0) when there is none, so that every occurrence date is refused.
    fw::Data CarregarDataInicioEscrituracao();

protected:
    void DepoisConfigurar() override;
    // The fact must have occurred before the bookkeeping started.
    void ValidarDado() override;
};

} // namespace vorn
