#include "core/bank_reconciliation/VornConciliarLctoCtb_U.h"

#include "framework/dm/TnpqPowerParam.h"

namespace vorn {

IConciliarLctoCtb& TVornConciliarLctoCtb::ClientDataSet(fw::TnClientDataSet& ds) {
    FnClientDataSet = &ds;
    return *this;
}

IConciliarLctoCtb& TVornConciliarLctoCtb::FrameSaldo(TnFraSaldoConciliacaoLcto& frame) {
    FnFrameSaldo = &frame;
    return *this;
}

IConciliarLctoCtb& TVornConciliarLctoCtb::ContainerLayout(fw::TnWidgetContainerLayout& layout) {
    FnContainerLayout = &layout;
    return *this;
}

IConciliarLctoCtb& TVornConciliarLctoCtb::ActionList(fw::TnActionList& acoes) {
    FnActionList = &acoes;
    return *this;
}

IConciliarLctoCtb& TVornConciliarLctoCtb::PowerParam(fw::TnpqPowerParam& painel) {
    FnPowerParam = &painel;
    return *this;
}

void TVornConciliarLctoCtb::LerPeriodo() {
    FDataInicial.reset();
    FDataFinal.reset();
    if (!FnPowerParam) return;
    FDataInicial = FnPowerParam->Param("pDataInicial").TentarData();
    FDataFinal = FnPowerParam->Param("pDataFinal").TentarData();
}

std::string TVornConciliarLctoCtb::TextoPeriodo() const {
    const auto data = [](const std::optional<fw::Data>& d) { return d ? d->ToString() : std::string(); };
    return "Período de " + data(FDataInicial) + " a " + data(FDataFinal);
}

} // namespace vorn
