// The PAC simplified survey generator: the identification block; the survey block follows the questionnaire.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACSimplificado() {
    class TVornPesquisaIBGEPACSimplificado : public ICtbPesquisaIBGE {
    public:
        std::string Nome() const override { return "PAC-Simplificado"; }
        std::vector<CampoPesquisaIBGE> Layout() const override { return LayoutPadraoPesquisaIBGE(); }
    };
    return std::make_unique<TVornPesquisaIBGEPACSimplificado>();
}

} // namespace vorn
