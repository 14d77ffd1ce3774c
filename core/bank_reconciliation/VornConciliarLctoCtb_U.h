#pragma once
// The common part of the entry reconciliation screen's two behaviours: what it was handed and the period it
// read from the panel.

#include "core/bank_reconciliation/VornConciliarLctoCtbInterface_U.h"
#include "framework/base/Data.h"

#include <optional>

namespace vorn {

class TVornConciliarLctoCtb : public IConciliarLctoCtb {
public:
    IConciliarLctoCtb& ClientDataSet(fw::TnClientDataSet& ds) override;
    IConciliarLctoCtb& FrameSaldo(TnFraSaldoConciliacaoLcto& frame) override;
    IConciliarLctoCtb& ContainerLayout(fw::TnWidgetContainerLayout& layout) override;
    IConciliarLctoCtb& ActionList(fw::TnActionList& acoes) override;
    IConciliarLctoCtb& PowerParam(fw::TnpqPowerParam& painel) override;

protected:
    // The panel's dates; empty for a text that is not a date.
    void LerPeriodo();
    // "Período de 01/03/2026 a 31/03/2026".
    std::string TextoPeriodo() const;

    fw::TnClientDataSet* FnClientDataSet = nullptr;
    fw::TnActionList* FnActionList = nullptr;
    TnFraSaldoConciliacaoLcto* FnFrameSaldo = nullptr;
    fw::TnWidgetContainerLayout* FnContainerLayout = nullptr;
    fw::TnpqPowerParam* FnPowerParam = nullptr;
    std::optional<fw::Data> FDataInicial;
    std::optional<fw::Data> FDataFinal;
};

} // namespace vorn
