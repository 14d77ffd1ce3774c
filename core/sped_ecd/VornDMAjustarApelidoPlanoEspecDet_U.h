#pragma once
// One previous-chart (I157) row of a company account (PLANOESPECPLANOANTERIOR), typed by hand: the insert
// screen of the maintenance's detail grid in the browser. A row is addressed by its whole key, SEQUENCIA
// included.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>

namespace vorn::ecd {

class TVornDMAjustarApelidoPlanoEspecDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The next free SEQUENCIA of the account, of any date.
    std::int64_t GetSequenciaAjax(int codigoEmpresa, int codigoEstab, std::int64_t contaCtb);

protected:
    void ValidarDado() override;
};

} // namespace vorn::ecd
