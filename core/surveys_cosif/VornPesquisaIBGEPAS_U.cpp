// The PAS (services) survey generator: the identification block; the survey block follows the questionnaire.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAS() {
    class TVornPesquisaIBGEPAS : public ICtbPesquisaIBGE {
    public:
        std::string Nome() const override { return "PAS"; }
        std::vector<CampoPesquisaIBGE> Layout() const override { return LayoutPadraoPesquisaIBGE(); }
    };
    return std::make_unique<TVornPesquisaIBGEPAS>();
}

} // namespace vorn
