// The merge of duplicate properties: only the tick column accepts input; an editable grid without appended
// rows, no footer and no grouping panel.

#include "framework/base/Texto.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "result_screens/screens/TelasLCDPR.h"

#include <memory>

namespace vorn {
namespace {

constexpr const char* kClasseFPManutencaoImoveisDuplicadosLCDPR = "TVornFPManutencaoImoveisDuplicadosLCDPR";

class TVornFPManutencaoImoveisDuplicadosLCDPR : public TnTelaGradeUnica {
public:
    explicit TVornFPManutencaoImoveisDuplicadosLCDPR(fw::TnDMPowerParam& p)
        : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override { AcrescentarAcoesTelaLCDPR(Processo(), {"ActConfigurarCxGrid"}); }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.MostrarOcultarRodape(false);
        grid.SetSomenteLeitura(false);
        for (const auto& coluna : grid.Colunas().Todas())
            grid.Colunas().Coluna(coluna.campo).somenteLeitura = !fw::MesmoTexto(coluna.campo, "AGRUPAR");
    }

    nlohmann::json Opcoes() const override {
        return {{"customizacaoRapida", false},
                {"agrupamento", false},
                {"autoInsert", false},
                {"captionAba", "Imoveis Duplicados"}};
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFPManutencaoImoveisDuplicadosLCDPR{
    kClasseFPManutencaoImoveisDuplicadosLCDPR,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPManutencaoImoveisDuplicadosLCDPR>(p); }};

} // namespace vorn
