#pragma once
// Maintenance grid of a company's IFRS adoption models (OPCAOIFRSMODELO): consecutive periods, the first
// starting at the option date and each next one the day after the previous one ends, none sharing a day
// with another.

#include "framework/base/Data.h"
#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMOpcaoIFRSModelo : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The company's option date read by the last validation; null when it has no option.
    fw::Data DataOpcao() const { return dataOpcao_; }

protected:
    void ValidarDado() override;

private:
    void ValidarSobreposicao(const fw::Variant& empresa, fw::Data inicio, fw::Data fim);
    void ValidarPrimeiroModelo(const fw::Variant& empresa, fw::Data inicio);
    void ValidarSequencia(const fw::Variant& empresa, fw::Data inicio);

    fw::Data dataOpcao_;
};

} // namespace vorn
