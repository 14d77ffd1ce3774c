// The DMPL's result screen: one column per configured line, shown as the line's print rule decides from its
// total; a run for the report leaves the grid's columns as built. Bands left without visible columns hide.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"

namespace vorn {
namespace {

class TVornFMConsultaDMPL : public TnTelaGradeUnica {
public:
    explicit TVornFMConsultaDMPL(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override {
        // The process runs it at the end of each run; the grid is laid out when it is read.
        if (!Processo().FindAction("ActOcultarBandasSemColunasVisiveis"))
            Processo().AddAction("ActOcultarBandasSemColunasVisiveis", "Ocultar Bandas",
                                 [](fw::TnAction&) {});
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        // The line visibility is the fields' (the process applied each line's rule to them); a report run
        // leaves every column of the grid shown.
        const auto relatorio =
            Processo().TemObjeto("pEhRelatorio")
                ? fw::InteiroOuZero(fw::Trim(Processo().GetObjeto<std::string>("pEhRelatorio")))
                : 0;
        if (relatorio != 0) grid.ConfigurarGridFields(true, false);
        grid.OcultarBandasSemColunasVisiveis();
    }

    // The statement as the process built it, each line's field shown or hidden by its rule.
    fw::TnClientDataSet& Dados() const override {
        return Processo().GetObjeto<fw::TnClientDataSet>("dataset");
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaConsultaDMPL{
    "TVornFMConsultaDMPL", [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMConsultaDMPL>(p); }};

} // namespace vorn
