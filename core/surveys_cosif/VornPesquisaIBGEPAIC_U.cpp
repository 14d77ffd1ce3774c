// The PAIC (construction) survey generator: the identification block; the survey block follows the
// questionnaire.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAIC() {
    class TVornPesquisaIBGEPAIC : public ICtbPesquisaIBGE {
    public:
        std::string Nome() const override { return "PAIC"; }
        std::vector<CampoPesquisaIBGE> Layout() const override { return LayoutPadraoPesquisaIBGE(); }
    };
    return std::make_unique<TVornPesquisaIBGEPAIC>();
}

} // namespace vorn
