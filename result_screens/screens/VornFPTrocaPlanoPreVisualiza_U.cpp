// The chart swap preview's result screen: one tab per company of the preview, "Empresa " and its code, in
// code order; a second run shows its rows in the tabs already made. The account type's code stays hidden.

#include "result_screens/screens/TelaAbasEmpresa.h"

#include "framework/dm/TnDMPowerParam.h"

#include <fmt/format.h>

namespace vorn {
namespace {

class TVornFPTrocaPlanoPreVisualiza : public TnTelaAbasEmpresa {
public:
    using TnTelaAbasEmpresa::TnTelaAbasEmpresa;

    std::string CaptionAba(int empresa) const override { return fmt::format("Empresa {}", empresa); }

protected:
    std::string FimCaption() const override { return {}; }
    void AplicarRegraColunas(Aba& aba) override {
        VisivelColunas(aba, {"TIPOCONTA"}, false, false);
        VisivelColunas(aba,
                       {"CONTACTB", "NOVACONTACTB", "TIPOCONTADES", "ClassifConta", "DescrConta",
                        "SaldoAnterior", "DEBITO", "CREDITO", "MOVIMENTO", "SALDOATUAL"},
                       true, true);
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaTrocaPlanoPreVisualiza{
    "TVornFPTrocaPlanoPreVisualiza",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPTrocaPlanoPreVisualiza>(p); }};

} // namespace vorn
