// The income statement's result screen: one banded tab per company. A double click on an account line opens
// the ledger of that account for the statement's period; synthetic lines, and a statement of synthetic
// accounts only, open nothing.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaAbasEmpresa.h"

namespace vorn {
namespace {

class TVornFMConsultaDRE : public TnTelaAbasEmpresa {
public:
    using TnTelaAbasEmpresa::TnTelaAbasEmpresa;

protected:
    void AplicarRegraColunas(Aba& aba) override { VisivelColunas(aba, {"SALDOATUAL"}, true, true); }

    std::optional<TnRegistroRazaoAba> RegistroRazao(const Aba& aba, fw::TnClientDataSet& ds,
                                                    std::string_view) override {
        auto& processo = Processo();
        if (processo.TemParam("pGerarSomenteContasSinteticas") &&
            processo.Param("pGerarSomenteContasSinteticas").GetAsBool())
            return std::nullopt;
        const auto* tipo = ds.FindField("TIPOCLASSIFDREAS");
        if (tipo != nullptr && !tipo->IsNull() && tipo->AsString() == "S") return std::nullopt;
        const auto* conta = ds.FindField("CONTADRE");
        return TnRegistroRazaoAba{.empresa = aba.resultado.substr(3),
                                  .estab = TextoItem("pCodigoEstab"),
                                  .conta =
                                      conta == nullptr || conta->IsNull() ? std::string() : conta->AsString(),
                                  .dataInicial = TextoItem("pDataInicial"),
                                  .dataFinal = TextoItem("pDataFinal"),
                                  .tipoSaldo = TextoItem("pTipoSaldo")};
    }

    std::string AcaoDuploClique() const override { return "nActConsultarRazao"; }
};

} // namespace

static const fw::RegistrarTelaResultado telaConsultaDRE{
    "TVornFMConsultaDRE", [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMConsultaDRE>(p); }};

} // namespace vorn
