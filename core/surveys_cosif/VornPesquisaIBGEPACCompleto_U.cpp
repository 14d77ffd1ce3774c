// The PAC complete survey generator: the identification block; the survey block follows the questionnaire.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACCompleto() {
    class TVornPesquisaIBGEPACCompleto : public ICtbPesquisaIBGE {
    public:
        std::string Nome() const override { return "PAC-Completo"; }
        std::vector<CampoPesquisaIBGE> Layout() const override { return LayoutPadraoPesquisaIBGE(); }
    };
    return std::make_unique<TVornPesquisaIBGEPACCompleto>();
}

} // namespace vorn
