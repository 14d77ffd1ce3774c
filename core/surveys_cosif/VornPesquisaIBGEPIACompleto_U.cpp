// The PIA complete survey generator: the identification block; the survey block follows the questionnaire.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPIACompleto() {
    class TVornPesquisaIBGEPIACompleto : public ICtbPesquisaIBGE {
    public:
        std::string Nome() const override { return "PIA-Completo"; }
        std::vector<CampoPesquisaIBGE> Layout() const override { return LayoutPadraoPesquisaIBGE(); }
    };
    return std::make_unique<TVornPesquisaIBGEPIACompleto>();
}

} // namespace vorn
