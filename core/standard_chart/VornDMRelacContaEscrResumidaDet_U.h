#pragma once
// The accounts a summarised-bookkeeping period lists. Within one establishment an account is listed once
// for overlapping periods, and a synthetic account and an analytic account of the same branch are never
// listed for overlapping periods.

#include "framework/base/Data.h"
#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMRelacContaEscrResumidaDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    void ValidarTipoContaCTB(fw::Data dataInicial, fw::Data dataFinal);
    void ValidarPeriodoContaCTB(fw::Data dataInicial, fw::Data dataFinal);

protected:
    void ValidarDado() override;

private:
    bool TemContaNoPeriodo(fw::Data dataInicial, fw::Data dataFinal, const std::string& classificacao);
};

} // namespace vorn
