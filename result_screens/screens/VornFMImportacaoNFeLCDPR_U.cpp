// The NF-e import's result screen: the invoices as the main grid and each invoice's apportionment lines as
// the level under it (linked by SEQ), both editable without deletes or appended rows and styled by their
// change state. A line's counterparty, share, value, type and property stay as the apportionment made them.

#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "result_screens/screens/TelasLCDPR.h"

#include <memory>

namespace vorn {
namespace {

constexpr const char* kClasseFMImportacaoNFeLCDPR = "TVornFMImportacaoNFeLCDPR";
constexpr const char* kRateioImportacaoNFeLCDPR = "nClientDataSetDet";

class TVornFMImportacaoNFeLCDPR : public TnTelaGradeUnica {
public:
    explicit TVornFMImportacaoNFeLCDPR(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override {
        AcrescentarAcoesTelaLCDPR(Processo(),
                                  {"ActMostrarGrid", "ActGetFieldReplicar", "ActExpandirGridDetalhe",
                                   "ActRecolherGridDetalhe", "ActFiltro"});
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.SetSomenteLeitura(false);
        grid.OcultarColunas("TEMALTERACAO");
        grid.SetDoOnGetContentStyle(&EstiloAlteracaoLCDPR);
        if (!grid.GetDetalhes().empty()) return;
        auto& rateio = grid.CriarDetalheBanded(kRateioImportacaoNFeLCDPR,
                                               Processo().Resultado(kRateioImportacaoNFeLCDPR), "SEQ", "SEQ");
        rateio.ConfigurarGridFields(true, true);
        rateio.SetNavegadorVisivel(false);
        rateio.MostrarOcultarRodape(false);
        rateio.SetSomenteLeitura(false);
        for (const char* campo : {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPESSOA", "PERCENTUAL", "VALOR",
                                  "TIPOLANCAMENTOLCDPR", "NOMEIMOVEL"})
            if (auto* coluna = rateio.Colunas().Achar(campo)) coluna->somenteLeitura = true;
        rateio.OcultarColunas("SEQ;TEMALTERACAO");
        rateio.SetDoOnGetContentStyle(&EstiloAlteracaoLCDPR);
    }

    nlohmann::json Opcoes() const override { return {{"customizacaoRapida", true}, {"autoInsert", false}}; }
};

} // namespace

static const fw::RegistrarTelaResultado telaFMImportacaoNFeLCDPR{
    kClasseFMImportacaoNFeLCDPR,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMImportacaoNFeLCDPR>(p); }};

} // namespace vorn
