// The manual cash-book entries: an editable grid without deletes or appended rows, grouped by property so
// that the shares of one property stay together under one bold group row.

#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "result_screens/screens/TelasLCDPR.h"

#include <memory>

namespace vorn {
namespace {

constexpr const char* kClasseFMLancamentoManualLCDPR = "TVornFMLancamentoManualLCDPR";

class TVornFMLancamentoManualLCDPR : public TnTelaGradeUnica {
public:
    explicit TVornFMLancamentoManualLCDPR(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override {
        AcrescentarAcoesTelaLCDPR(Processo(), {"ActMostrarGrid", "ActSetarTabSheet"});
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.SetSomenteLeitura(false);
        if (grid.Colunas().Achar("NOMEIMOVEL")) grid.AgruparPor({"NOMEIMOVEL"});
    }

    nlohmann::json Opcoes() const override { return {{"autoInsert", false}}; }
};

} // namespace

static const fw::RegistrarTelaResultado telaFMLancamentoManualLCDPR{
    kClasseFMLancamentoManualLCDPR,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMLancamentoManualLCDPR>(p); }};

} // namespace vorn
