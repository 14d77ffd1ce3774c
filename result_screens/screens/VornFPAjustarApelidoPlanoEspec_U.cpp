// The previous-chart (I157) maintenance screen: the company's accounts as the main grid, each analytic
// account's previous-chart rows as the level under it. Synthetic accounts are highlighted, accounts changed
// and not saved marked as such; the process runs "ActConfigurarCxGrid" after changing the grid's settings,
// and the next read lays both grids out again from them.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <memory>
#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseFPAjustarApelidoPlanoEspec = "TVornFPAjustarApelidoPlanoEspec";

std::string TextoFPAjustarApelidoPlanoEspec(fw::TnClientDataSet& ds, const char* campo) {
    const auto* f = ds.FindField(campo);
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

std::string EstiloFPAjustarApelidoPlanoEspec(fw::TnClientDataSet& ds) {
    if (TextoFPAjustarApelidoPlanoEspec(ds, "TIPOCONTA") == "S")
        return std::string(fw::nDMcxStyles::Destaque);
    if (TextoFPAjustarApelidoPlanoEspec(ds, "TEMALTERACAO") == "1")
        return std::string(fw::nDMcxStyles::Alterado);
    return {};
}

class TVornFPAjustarApelidoPlanoEspec : public TnTelaGradeUnica {
public:
    explicit TVornFPAjustarApelidoPlanoEspec(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override {
        if (!Processo().FindAction("ActConfigurarCxGrid"))
            Processo().AddAction("ActConfigurarCxGrid", "Configurar Grade", [](fw::TnAction&) {});
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.SetDoOnGetContentStyle(&EstiloFPAjustarApelidoPlanoEspec);
        // Only an analytic account has previous-chart rows.
        grid.SetDoOnPodeExpandir(
            [](fw::TnClientDataSet& ds) { return TextoFPAjustarApelidoPlanoEspec(ds, "TIPOCONTA") == "A"; });
        if (!grid.GetDetalhes().empty()) return;
        auto& linhas = grid.CriarDetalheBanded("nClientDataSetDet", Processo().Resultado("nClientDataSetDet"),
                                               "CODIGOEMPRESA;CODIGOESTAB;CONTACTB",
                                               "CODIGOEMPRESA;CODIGOESTAB;CONTACTB");
        linhas.ConfigurarGridFields(true, true);
        linhas.ColumnAutoWidth(true);
        linhas.SetNavegadorVisivel(false);
        linhas.SetSomenteLeitura(false);
        linhas.SetDoOnGetContentStyle(&EstiloFPAjustarApelidoPlanoEspec);
    }

    nlohmann::json Opcoes() const override {
        return {{"customizacaoRapida", false}, {"autoInsert", false}, {"captionAba", "Dados Contas"}};
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFPAjustarApelidoPlanoEspec{
    kClasseFPAjustarApelidoPlanoEspec,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPAjustarApelidoPlanoEspec>(p); }};

} // namespace vorn
