// The chart swap's relation screen: one grid over the process's relations (cdsPlanoEspec, columns, read-only
// fields and captions as the process declares them), its columns fitted once the process has loaded or
// refilled them, each row painted by its style: titles, analytic accounts still without a new account, and
// those the check of unrelated accounts found.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <memory>
#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseFPTrocaPlano = "TVornFPTrocaPlano";

// The relation's `Style`: 1 a title, 2 an analytic account without a new account, 3 one the check found
// unrelated under a title without one either; 0 plain.
std::string EstiloFPTrocaPlano(fw::TnClientDataSet& ds) {
    const auto* estilo = ds.FindField("Style");
    if (estilo == nullptr || estilo->IsNull()) return {};
    switch (estilo->AsInteger()) {
    case 1:
        return std::string(fw::nDMcxStyles::Total);
    case 2:
        return std::string(fw::nDMcxStyles::Alerta);
    case 3:
        return std::string(fw::nDMcxStyles::AlertaSintetico);
    default:
        return {};
    }
}

class TVornFPTrocaPlano : public TnTelaGradeUnica {
public:
    explicit TVornFPTrocaPlano(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "cdsPlanoEspec") {}

    void Configurar() override {
        TnTelaGradeUnica::Configurar();
        Processo().AddAction("actConfigurarCxGrid", "Configurar Grade",
                             [this](fw::TnAction&) { actConfigurarCxGridExecute(); });
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.SetDoOnGetContentStyle(&EstiloFPTrocaPlano);
        grid.ColumnAutoWidth(ajustarColunas_);
    }

private:
    // The process runs it by name after it fills the grid: the columns take the width of what they show.
    void actConfigurarCxGridExecute() { ajustarColunas_ = true; }

    bool ajustarColunas_ = false;
};

} // namespace

static const fw::RegistrarTelaResultado telaFPTrocaPlano{
    kClasseFPTrocaPlano, [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPTrocaPlano>(p); }};

} // namespace vorn
