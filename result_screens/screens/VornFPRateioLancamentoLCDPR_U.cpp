// The apportionment screen: the process's entries as the main grid, editable in their operation and
// participant, with each entry's apportionment rows as the level under it (accounts, origin, bank account
// and document editable). Rows are styled by their change state: 1 changed, 2 to be deleted.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "result_screens/screens/TelasLCDPR.h"

#include <memory>
#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseFPRateioLancamentoLCDPR = "TVornFPRateioLancamentoLCDPR";

class TVornFPRateioLancamentoLCDPR : public TnTelaGradeUnica {
public:
    explicit TVornFPRateioLancamentoLCDPR(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "CdsLancamentos") {}

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.SetSomenteLeitura(false);
        grid.OcultarColunas("CODIGOEMPRESA;CODIGOESTAB;POSSUIRELACIONAMENTO;TEMALTERACAO;ESTILO");
        grid.SetDoOnGetContentStyle(&EstiloAlteracaoLCDPR);
        if (!grid.GetDetalhes().empty()) return;
        auto& rateio = grid.CriarDetalheBanded("CdsRateio", Processo().Resultado("CdsRateio"), "CHAVELCTOCTB",
                                               "CHAVELCTOCTB");
        rateio.ConfigurarGridFields(true, true);
        rateio.SetNavegadorVisivel(false);
        rateio.SetSomenteLeitura(false);
        rateio.OcultarColunas("CHAVELCTOCTB;SEQ;TEMALTERACAO;ESTILO");
        rateio.SetDoOnGetContentStyle(&EstiloAlteracaoLCDPR);
    }

    nlohmann::json Opcoes() const override {
        return {{"customizacaoRapida", true}, {"autoInsert", false}, {"captionAba", "Lançamentos"}};
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFPRateioLancamentoLCDPR{
    kClasseFPRateioLancamentoLCDPR,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPRateioLancamentoLCDPR>(p); }};

} // namespace vorn
