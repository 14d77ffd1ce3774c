// The account-to-origin relations: an editable grid without appended rows in which a synthetic account's
// row is drawn in the total style whatever its origin, and the company and account cannot be edited.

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

constexpr const char* kClasseFMRelacionamentoContasLCDPR = "TVornFMRelacionamentoContasLCDPR";
// TIPOCONTA of a synthetic account.
constexpr int kContaSinteticaRelacionamentoLCDPR = 1;

std::string EstiloRelacionamentoContasLCDPR(fw::TnClientDataSet& ds) {
    const auto* tipo = ds.FindField("TIPOCONTA");
    return tipo != nullptr && !tipo->IsNull() && tipo->AsInteger() == kContaSinteticaRelacionamentoLCDPR
               ? std::string(fw::nDMcxStyles::Total)
               : std::string();
}

class TVornFMRelacionamentoContasLCDPR : public TnTelaGradeUnica {
public:
    explicit TVornFMRelacionamentoContasLCDPR(fw::TnDMPowerParam& p)
        : TnTelaGradeUnica(p, "cdsRelacionamento") {}

    void Configurar() override { AcrescentarAcoesTelaLCDPR(Processo(), {"ActReconfigurarBandas"}); }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.MostrarOcultarRodape(false);
        grid.SetSomenteLeitura(false);
        for (const char* campo : {"CLASSIFCONTA", "TIPOCONTA"})
            if (grid.Colunas().Achar(campo)) grid.SetColunaVisivel(campo, true);
        for (const char* campo : {"CODIGOEMPRESA", "CONTACTB"})
            if (auto* coluna = grid.Colunas().Achar(campo)) coluna->somenteLeitura = true;
        grid.SetDoOnGetContentStyle(&EstiloRelacionamentoContasLCDPR);
    }

    nlohmann::json Opcoes() const override {
        return {{"customizacaoRapida", false}, {"agrupamento", false}, {"autoInsert", false}};
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFMRelacionamentoContasLCDPR{
    kClasseFMRelacionamentoContasLCDPR,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMRelacionamentoContasLCDPR>(p); }};

} // namespace vorn
