#include "entries/journal/VornLctoCtbDesktop_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/data/TnClientDataSet.h"

namespace vorn {
namespace {

int InteiroDoCampoDesktop(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : static_cast<int>(campo.AsInt64());
}

} // namespace

void TnLctoCtbDesktop::ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) {
    TnLctoCtb::ConfigurarAutoValorInterno(ds);
    auto& dm = FVornDMLctoCtb();
    auto& origem = ds.FieldByName("CODIGOORIGLCTOCTB");
    // Typed on the desktop screen.
    if (origem.AsString().empty() && !dm.EhImportacao()) origem.SetValue(fw::Variant("CB"));
    if (EhClientDataSetInsert() && dm.GetFilialSelecionada())
        ds.FieldByName("CODIGOESTAB").SetValue(fw::Variant(dm.GetCodigoEstabSelecao()));
}

FiltroProdutor TnLctoCtbDesktop::FiltroSQLEhProdutor() {
    auto& ds = FnClientDataSet();
    return {InteiroDoCampoDesktop(ds.FieldByName("CODIGOEMPRESA")),
            InteiroDoCampoDesktop(ds.FieldByName("CODIGOESTAB"))};
}

bool TnLctoCtbDesktop::PodeConfigurarVisualOrEhHttpExe() {
    return FVornDMLctoCtb().PodeConfigurarVisual();
}

bool TnLctoCtbDesktop::EhClientDataSetInsert() {
    return FnClientDataSet().State() == fw::EstadoDataSet::Insert;
}

bool TnLctoCtbDesktop::VerificarChaveConfigIFRS(const std::string& chave) {
    return chave != ConfigEmpresa().ChaveConfigIFRS;
}

} // namespace vorn
