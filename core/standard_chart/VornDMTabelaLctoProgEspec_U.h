#pragma once
// Programmed-entry templates of a company. Codes up to 5000 are the copies of the standard chart's templates
// that the update of companies writes: the screen may delete them but neither insert nor change one. The
// company's own templates take codes from 5001 on, which the automatic numbering proposes.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMTabelaLctoProgEspec : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // Whether the current row's company follows a standard chart (CFGEMPRESACTB.CODIGOPADRAO not 0).
    bool UsaPlanoPadrao();

protected:
    void ValidarDado() override;
    bool DMAutoIncrementarCheck(fw::TnField& campo) override;

private:
    bool usaPlanoPadrao_ = false;
};

} // namespace vorn
