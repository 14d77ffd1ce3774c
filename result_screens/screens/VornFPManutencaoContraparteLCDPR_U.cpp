// The counterparty maintenance: only the person column accepts input; a row whose person was changed is
// drawn in the changed-row style, and a double click registers a new person (the process's action).

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "result_screens/screens/TelasLCDPR.h"

#include <memory>
#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseFPManutencaoContraparteLCDPR = "TVornFPManutencaoContraparteLCDPR";
constexpr const char* kAcaoDuploCliqueContraparteLCDPR = "ActcxGridDblClick";

std::string EstiloContraparteLCDPR(fw::TnClientDataSet& ds) {
    const auto* estado = ds.FindField("TEMALTERACAO");
    return estado != nullptr && !estado->IsNull() && estado->AsInteger() == 1
               ? std::string(fw::nDMcxStyles::Alterado)
               : std::string();
}

class TVornFPManutencaoContraparteLCDPR : public TnTelaGradeUnica {
public:
    explicit TVornFPManutencaoContraparteLCDPR(fw::TnDMPowerParam& p)
        : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override { AcrescentarAcoesTelaLCDPR(Processo(), {"ActConfigurarCxGrid"}); }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.MostrarOcultarRodape(false);
        grid.SetSomenteLeitura(false);
        for (const auto& coluna : grid.Colunas().Todas())
            grid.Colunas().Coluna(coluna.campo).somenteLeitura =
                !fw::MesmoTexto(coluna.campo, "CODIGOPESSOA");
        grid.OcultarColunas("TEMALTERACAO");
        grid.SetDoOnGetContentStyle(&EstiloContraparteLCDPR);
    }

    std::string AcaoDuploClique() const override {
        return Processo().FindAction(kAcaoDuploCliqueContraparteLCDPR) ? kAcaoDuploCliqueContraparteLCDPR
                                                                       : "";
    }

    nlohmann::json Opcoes() const override {
        return {{"customizacaoRapida", false},
                {"agrupamento", false},
                {"autoInsert", false},
                {"captionAba", "Dados Contraparte"}};
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFPManutencaoContraparteLCDPR{
    kClasseFPManutencaoContraparteLCDPR,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPManutencaoContraparteLCDPR>(p); }};

} // namespace vorn
