#include "entries/journal/VornLctoCtb_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/data/TnClientDataSet.h"

namespace vorn {

ILctoCtb& TnLctoCtb::SetnDMClientDataSet(TVornDMLctoCtb& modulo) {
    FnDMClientDataSet = &modulo;
    return *this;
}

ILctoCtb& TnLctoCtb::SetMostrarMsgInformacao(bool mostrar) {
    FMostrarMsgInformacao = mostrar;
    return *this;
}

ILctoCtb& TnLctoCtb::SetConfigEmpresaLctoCtb(const TConfigEmpresaLctoCtb& config) {
    FConfigEmpresaLctoCtb = config;
    return *this;
}

ILctoCtb& TnLctoCtb::SetControleLctoPadraoLancaProg(bool lancaProg) {
    FControleLctoPadraoLancaProg = lancaProg;
    return *this;
}

TVornDMLctoCtb& TnLctoCtb::FVornDMLctoCtb() const {
    return *FnDMClientDataSet;
}

fw::TnClientDataSet& TnLctoCtb::FnClientDataSet() const {
    return FnDMClientDataSet->CDS();
}

std::string TnLctoCtb::FormatarComplementoHistorico(std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                                    fw::Data, const std::string& complemento) {
    return complemento;
}

void TnLctoCtb::ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) {
    auto& origem = ds.FieldByName("CODIGOORIGLCTOCTB");
    if (origem.AsString().empty() && FVornDMLctoCtb().EhImportacao()) origem.SetValue(fw::Variant("IP"));
}

bool TnLctoCtb::PodeLancarGerencialNoAfterPost() {
    return FVornDMLctoCtb().ConfigEmpresaLctoCtb().GetUsaCentroCusto() &&
           FVornDMLctoCtb().GetPodeLancarGerencial();
}

void TnLctoCtb::Refresh() {}

} // namespace vorn
